// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"

#include <cstdint>

namespace zelandra::configuration {

void Formulario::GrabaResumenCabrillo() {
  e_.TablaResumenCabrillo = e_.BaseConcursos->OpenRecordset(QStringLiteral("ResumenCabrillo"));
  e_.TablaResumenCabrillo->AddNew();
  RellenaResumenCabrillo();
  e_.TablaResumenCabrillo->SetValue(QStringLiteral("NumeroOrden"), e_.datos[Entrada::NumeroOrden]);
  // Whole, unlike position 49 of the contest row: the summary has its own size.
  e_.TablaResumenCabrillo->SetValue(QStringLiteral("Categoria"), e_.Categoria);
  e_.TablaResumenCabrillo->Update();
  e_.TablaResumenCabrillo->Close();
  e_.TablaResumenCabrillo.reset();
}

// The exchange is report plus letters, without serial number or locator. The Mi
// and Su fields are the columns at which each item begins in a Cabrillo QSO line;
// an item the exchange lacks has Null there. Asistido, Estacion, Time and Tx keep
// the table's defaults: they belong to a version of the Cabrillo format that the
// system does not produce.
void Formulario::RellenaResumenCabrillo() {
  engine::Recordset& resumen = *e_.TablaResumenCabrillo;
  const engine::Value nulo;
  const QString noAplicable = QStringLiteral("No Aplicable");

  resumen.SetValue(QStringLiteral("Concurso"), QStringLiteral("OTRO"));
  resumen.SetValue(QStringLiteral("Overlay"), QStringLiteral("No aplicable"));
  resumen.SetValue(QStringLiteral("Banda"), noAplicable);
  resumen.SetValue(QStringLiteral("Potencia"), noAplicable);
  resumen.SetValue(QStringLiteral("Modo"), noAplicable);
  resumen.SetValue(QStringLiteral("RstEnv"), true);
  resumen.SetValue(QStringLiteral("NumeralEnv"), false);
  resumen.SetValue(QStringLiteral("LetrasEnv"), true);
  resumen.SetValue(QStringLiteral("RstRec"), true);
  resumen.SetValue(QStringLiteral("NumeralRec"), false);
  resumen.SetValue(QStringLiteral("LetrasRec"), true);
  resumen.SetValue(QStringLiteral("MiIndicativo"), std::int16_t{31});
  resumen.SetValue(QStringLiteral("MiRst"), std::int16_t{45});
  resumen.SetValue(QStringLiteral("MiNumero"), nulo);
  resumen.SetValue(QStringLiteral("MisLetras"), std::int16_t{49});
  resumen.SetValue(QStringLiteral("SuIndicativo"), std::int16_t{56});
  resumen.SetValue(QStringLiteral("SuRst"), std::int16_t{70});
  resumen.SetValue(QStringLiteral("SuNumero"), nulo);
  resumen.SetValue(QStringLiteral("SusLetras"), std::int16_t{74});
  resumen.SetValue(QStringLiteral("MiLocator"), nulo);
  resumen.SetValue(QStringLiteral("SuLocator"), nulo);
  resumen.SetValue(QStringLiteral("LocatorEnv"), std::int16_t{0});
  resumen.SetValue(QStringLiteral("LocatorRec"), std::int16_t{0});
  for (const char* campo : {"OffTimeInicio1", "OffTimeInicio2", "OffTimeInicio3", "OffTimeFinal1",
                            "OffTimeFinal2", "OffTimeFinal3"}) {
    resumen.SetValue(QString::fromLatin1(campo), QStringLiteral(""));
  }
}

}  // namespace zelandra::configuration
