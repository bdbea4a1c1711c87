// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/claves_json.h"

#include <QJsonArray>

#include <algorithm>

namespace zelandra::testing {

namespace {

// Flattens a JSON document into dotted key paths and reports those that a list of documented
// patterns does not cover. The walk goes depth first, adding a key before what it holds, and each
// array level appends "[]" to the path without being listed itself.
void recorre(const QJsonValue& valor, const QString& ruta, QStringList& rutas) {
  if (valor.isObject()) {
    const QJsonObject objeto = valor.toObject();
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
      const QString hija = ruta.isEmpty() ? it.key() : ruta + u'.' + it.key();
      // Elements of an array share their paths, so [{"kind":1},{"kind":2}] under "problems" gives
      // "problems[].kind" once.
      if (!rutas.contains(hija)) rutas.append(hija);
      recorre(it.value(), hija, rutas);
    }
  } else if (valor.isArray()) {
    for (const QJsonValue& elemento : valor.toArray())
      recorre(elemento, ruta + QStringLiteral("[]"), rutas);
  }
}

// Compares segment by segment, and "*" stands for exactly one: "rows_added.*" covers
// "rows_added.x" but neither "rows_added" nor "rows_added.x.y".
bool documenta(const QString& documentada, const QString& ruta) {
  const QStringList partes = documentada.split(u'.');
  const QStringList trozos = ruta.split(u'.');
  if (partes.size() != trozos.size()) return false;
  for (qsizetype i = 0; i < partes.size(); ++i) {
    if (partes[i] != u"*" && partes[i] != trozos[i]) return false;
  }
  return true;
}

}  // namespace

QStringList rutasDe(const QJsonObject& documento) {
  QStringList rutas;
  recorre(documento, {}, rutas);
  return rutas;
}

QStringList sinDocumentar(const QJsonObject& documento, const QStringList& documentadas) {
  QStringList faltan;
  for (const QString& ruta : rutasDe(documento)) {
    const bool hallada = std::any_of(documentadas.begin(), documentadas.end(),
                                     [&ruta](const QString& d) { return documenta(d, ruta); });
    if (!hallada) faltan.append(ruta);
  }
  return faltan;
}

}  // namespace zelandra::testing
