// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/formulario.h"
#include "configuration/mensajes.h"
#include "engine/engine.h"
#include "tesmora/localiza_ficheros.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What a configuration would change, found by making it on databases nobody else
// uses (a private copy) and comparing before and after. The front end makes the
// copy, gives the answers to the window's questions and says the result.

namespace zelandra::configuration {

// The user's choices on the window, made after its start-up by a front end
// without a screen: the participant, the location, and what is typed into
// Distrito and into Referencia (emptied first), when anything is.
struct Eleccion {
  Participante participante = Participante::Concursante;
  Ubicacion ubicacion = Ubicacion::EstacionFija;
  std::optional<QString> distrito;
  std::optional<QString> referencia;
};

// The choices made on `formulario` after its start-up, key by key as a user
// would, then the click on "Aceptar y CONFIGURAR".
ResultadoAceptar eligeYAcepta(Formulario& formulario, const Eleccion& eleccion);

// The number of the Concursos row that holds `concurso` of `edicion` in `base`,
// found with the lookup of the click (tesmora::consultaDuplicado); nothing when
// there is none.
std::optional<engine::Value> numeroDelDuplicado(engine::Database& base, const QString& concurso,
                                                const QString& edicion);

// Rows filed under one contest number: Concursos, then each per-contest table
// (tesmora::tablasPorConcurso), with its count.
using FilasPorTabla = std::vector<std::pair<QString, long>>;

struct CambioDeDiseno {
  QString tabla;
  QStringList anadidos;  // fields the start-up adds, in the table's order
  QStringList quitados;  // fields it removes
};

struct ConfiguracionAnterior {
  engine::Value numero;
  FilasPorTabla filas;
  bool sustituida = false;  // true when the click replaced it
};

// The new Concursos row, field by field as stored.
struct ConcursoNuevo {
  QString Concurso;
  QString Edicion;
  QString FechaInicio;
  QString FechaFin;
  QString TipoParticipante;
  QString CategoriaConcurso;
  QString MiReferencia;
  QString LocatorConcurso;
  QString UbicacionFija;
  QString DistritoSalida;
};

struct VistaPrevia {
  // The click's result; nothing when the start-up closed the form (no base
  // station), and then nothing below but the layout changes.
  std::optional<ResultadoAceptar> resultado;
  QString Concurso;  // the contest and edition the form proposed
  QString Edicion;
  std::vector<CambioDeDiseno> cambiosDeDiseno;  // by table name
  std::optional<ConfiguracionAnterior> anterior;
  bool configurado = false;
  int numeroNuevo = 0;                 // when configurado
  std::optional<ConcursoNuevo> nuevo;  // when configurado, if its row reads back
  FilasPorTabla filasAnadidas;         // when configurado
  std::optional<std::int64_t> activoAntes;
  std::optional<std::int64_t> activoDespues;  // as before when not configurado
};

// Runs the window's start-up on the databases `abreCopia` opens (a copy nobody
// else uses: no lock is checked, no backup made), makes `eleccion` and clicks,
// its boxes going to `mensajes`, and compares the contest database before and
// after. Throws what the start-up and the click throw.
VistaPrevia calculaVistaPrevia(const std::function<tesmora::BasesDeTrabajo()>& abreCopia,
                               Mensajes& mensajes, QDate hoy, const Eleccion& eleccion);

}  // namespace zelandra::configuration
