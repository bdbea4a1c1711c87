// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogs/categorias.h"
#include "catalogs/provincias.h"
#include "configuration/formulario.h"

namespace zelandra::configuration {

void Formulario::CreaCategorias() {
  e_.ListaCategorias.Clear();
  for (const catalogs::Categoria& c : catalogs::categorias())
    e_.ListaCategorias.AddItem(QString::fromUtf8(c.cabrillo));
  // Runs once, before anything else touches the Spanish list, so it is still empty.
  for (const catalogs::Categoria& c : catalogs::categorias())
    e_.ListaCategoriasCabrillo.AddItem(QString::fromUtf8(c.descripcion));

  // Selecting from code runs the list's handler, as a click would.
  e_.ListaCategoriasCabrillo.ListIndex = 0;
  ListaCategoriasCabrillo_Click();
  e_.Categoria = e_.ListaCategorias.List(e_.ListaCategoriasCabrillo.ListIndex);
}

void Formulario::CreaMatriculas() {
  e_.ListaMatricula.Clear();
  e_.ListaProvMatricula.Clear();
  for (const catalogs::Provincia& p : catalogs::provincias()) {
    e_.ListaMatricula.AddItem(QString::fromUtf8(p.matricula));
    e_.ListaProvMatricula.AddItem(QString::fromUtf8(p.nombre));
  }
}

// The variant names are recognised in any case; the catalogue itself is searched
// exactly, so a name it knows only in another case finds no code.
void Formulario::ObtieneMatricula(QString& Matricula, QString& Provincia) {
  Matricula.clear();

  const QString mayusculas = Provincia.toUpper();
  for (const catalogs::Normalizacion& n : catalogs::normalizaciones()) {
    if (mayusculas == QString::fromUtf8(n.dada)) {
      Provincia = QString::fromUtf8(n.sustituta);
      break;
    }
  }

  for (int i = 0; i < e_.ListaProvMatricula.ListCount(); ++i) {
    if (e_.ListaProvMatricula.List(i) == Provincia) {
      Matricula = e_.ListaMatricula.List(i);
      return;
    }
  }
}

}  // namespace zelandra::configuration
