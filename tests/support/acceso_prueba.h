// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/formulario.h"

#include <optional>

namespace zelandra::configuration {

// The tests' way into the form's state, to set up what no user can: entries in
// the hidden lists that the contest never fills, a recordset for one writer, a
// name that is not the contest's; and into the steps of its events, to run one
// alone. Programs only read the state and raise the events.
struct AccesoDePrueba {
  static EstadoVentana& estado(Formulario& f) { return f.e_; }

  static void LocalizaFicheros(Formulario& f) { f.LocalizaFicheros(); }
  static void CreaCategorias(Formulario& f) { f.CreaCategorias(); }
  static void AbreBaseConcursos(Formulario& f) { f.AbreBaseConcursos(); }
  static std::optional<DatosEstacion> ObtieneLocatoryDME(Formulario& f) {
    return f.ObtieneLocatoryDME();
  }
  static void CargaDatosConcurso(Formulario& f) { f.CargaDatosConcurso(); }
  static void CreaMatriculas(Formulario& f) { f.CreaMatriculas(); }
  static void ObtieneMatricula(Formulario& f, QString& Matricula, QString& Provincia) {
    f.ObtieneMatricula(Matricula, Provincia);
  }
  static void GrabaCamposLogicos(Formulario& f) { f.GrabaCamposLogicos(); }
  static void GrabaReglasIntercambio(Formulario& f) { f.GrabaReglasIntercambio(); }
  static void CreaEspeciales(Formulario& f) { f.CreaEspeciales(); }
  static void GrabaEspeciales(Formulario& f) { f.GrabaEspeciales(); }
  static void GrabaProvincias(Formulario& f) { f.GrabaProvincias(); }
  static void GrabaDistritos(Formulario& f) { f.GrabaDistritos(); }
  static void GrabaPaises(Formulario& f) { f.GrabaPaises(); }
  static void GrabaZonasCq(Formulario& f) { f.GrabaZonasCq(); }
  static void GrabaPrefijos(Formulario& f) { f.GrabaPrefijos(); }
};

}  // namespace zelandra::configuration
