// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"

#include <QScopeGuard>

namespace zelandra::configuration {

namespace {

QString textoOVacio(const engine::Value& valor) {
  return valor.isEmpty() ? QString() : valor.toText();
}

}  // namespace

// The log book, opened by the start-up's first reading of it or here, is let go
// before returning, on every path: it is a database of its own, apart from
// BaseConcursos. An engine error passes on; the handles close as it does.
std::optional<DatosEstacion> Formulario::ObtieneLocatoryDME() {
  std::optional<DatosEstacion> resultado;
  const auto suelta = qScopeGuard([this] { libro_.reset(); });
  std::unique_ptr<engine::Recordset> estacion = libro().OpenRecordset(QStringLiteral("EstacionBase"));

  if (estacion->Eof()) {
    Mensaje aviso;
    aviso.texto = QStringLiteral(
        "No ha sido definida la ESTACION BASE . Utilice el Módulo Estación Base del programa "
        "Tesmora");
    aviso.botones = Botones::Aceptar;
    aviso.icono = Icono::Ninguno;
    mensajes_.muestra(aviso);
  } else {
    // Only the first row counts. Only the province changes case, so that the
    // catalogue search compares upper-case names; the rest goes on as stored.
    const engine::Value indicativo = estacion->GetValue(QStringLiteral("Indicativo"));
    resultado = DatosEstacion{
        .Locator = textoOVacio(estacion->GetValue(QStringLiteral("QraLocator"))),
        .DME = textoOVacio(estacion->GetValue(QStringLiteral("CodigoMunicipio"))),
        .Provincia = textoOVacio(estacion->GetValue(QStringLiteral("Provincia"))).toUpper(),
        .Prefijo = textoOVacio(indicativo).left(3),
        .Indicativo = indicativo.toText(),
    };
  }

  estacion->Close();
  return resultado;
}

}  // namespace zelandra::configuration
