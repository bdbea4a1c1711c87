// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/especiales.h"

#include "configuration/formulario.h"

#include <cstdint>

namespace zelandra::configuration {

namespace {

// Two fixed entries are spread over seven parallel hidden lists, one per field, and the lists are
// later written as rows of ListaEspeciales. CreaEspeciales has to run before GrabaEspeciales,
// which reads the lists and not this array. Index i must mean the same entry in all seven.
constexpr Especial kEspeciales[] = {
    {"*", "*", "*", "KZU", "*", "3", "*"},
    {"EH7KZU", "*", "*", "*", "*", "5", "*"},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const Especial> especiales() {
  return kEspeciales;
}

// Adds to the lists without emptying them first, so it should run once per configuration.
void Formulario::CreaEspeciales() {
  for (const Especial& especial : kEspeciales) {
    e_.ListaEstEsp.AddItem(QString::fromUtf8(especial.Estacion));
    e_.ListaPreEsp.AddItem(QString::fromUtf8(especial.Prefijo));
    e_.ListaDistEsp.AddItem(QString::fromUtf8(especial.Distrito));
    e_.ListaProvEsp.AddItem(QString::fromUtf8(especial.Provincia));
    e_.ListaBandaEsp.AddItem(QString::fromUtf8(especial.Banda));
    e_.ListaPuntosEsp.AddItem(QString::fromUtf8(especial.Puntos));
    e_.ListaPuntosRefEsp.AddItem(QString::fromUtf8(especial.PuntosRef));
  }
}

void Formulario::GrabaEspeciales() {
  const std::unique_ptr<engine::Recordset> tabla =
      e_.BaseConcursos->OpenRecordset(QStringLiteral("ListaEspeciales"));
  // ListaEstEsp alone sets the row count: with the two entries above, i takes 0 and 1.
  const int n = e_.ListaEstEsp.ListCount();
  for (int i = 0; i < n; ++i) {
    tabla->AddNew();
    tabla->SetValue(QStringLiteral("NumeroOrden"), e_.datos[Entrada::NumeroOrden]);
    tabla->SetValue(QStringLiteral("Estacion"), e_.ListaEstEsp.List(i));
    tabla->SetValue(QStringLiteral("Prefijo"), e_.ListaPreEsp.List(i));
    tabla->SetValue(QStringLiteral("Distrito"), e_.ListaDistEsp.List(i));
    tabla->SetValue(QStringLiteral("Provincia"), e_.ListaProvEsp.List(i));
    tabla->SetValue(QStringLiteral("Banda"), e_.ListaBandaEsp.List(i));
    // A number field refuses the empty text; no points means none.
    const QString& puntos = e_.ListaPuntosEsp.List(i);
    // Both branches build a Value because the conditional needs one common type.
    tabla->SetValue(QStringLiteral("Puntos"),
                    puntos.isEmpty() ? engine::Value(std::int16_t{0}) : engine::Value(puntos));
    tabla->SetValue(QStringLiteral("PuntosRef"), e_.ListaPuntosRefEsp.List(i));
    tabla->Update();
  }
  tabla->Close();
}

}  // namespace zelandra::configuration
