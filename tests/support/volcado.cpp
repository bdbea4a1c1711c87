// SPDX-License-Identifier: GPL-3.0-or-later
#include "volcado.h"

#include "engine/engine_error.h"

#include <memory>

namespace zelandra::testing {

namespace {

// Writes databases out as one text that tests can compare as a plain string. volcado opens the
// files one by one and has vuelcaTabla append each table's fields and then its rows to the same
// string, with tipo and siNo wording the field attributes.
QString tipo(const engine::FieldDef& campo) {
  switch (campo.Type) {
    case engine::FieldType::YesNo:
      return QStringLiteral("SiNo");
    case engine::FieldType::Integer16:
      return QStringLiteral("Entero");
    case engine::FieldType::Integer32:
      return QStringLiteral("EnteroLargo");
    case engine::FieldType::Double:
      return QStringLiteral("Doble");
    case engine::FieldType::Text:
      return QStringLiteral("Texto(%1)").arg(campo.Size);
    case engine::FieldType::Memo:
      return QStringLiteral("Memo");
  }
  // Reached by a value outside the cases above. As the switch has no default, compilers that check
  // enum switches can report a field type added later.
  return QStringLiteral("Tipo%1").arg(static_cast<int>(campo.Type));
}

QString siNo(bool valor) {
  return valor ? QStringLiteral("sí") : QStringLiteral("no");
}

void vuelcaTabla(engine::Database& base, const QString& tabla, QString& texto) {
  texto += QStringLiteral("tabla %1\n").arg(tabla);
  for (const engine::FieldDef& campo : base.Fields(tabla)) {
    texto += QStringLiteral("  campo %1 %2 vacío:%3 obligatorio:%4 predeterminado:%5\n")
                 .arg(campo.Name, tipo(campo), siNo(campo.AllowZeroLength), siNo(campo.Required),
                      engine::describe(campo.DefaultValue));
  }
  std::unique_ptr<engine::Recordset> filas = base.OpenRecordset(tabla);
  for (; !filas->Eof(); filas->MoveNext()) {
    QStringList valores;
    for (int i = 0; i < filas->FieldCount(); ++i) {
      valores.append(engine::describe(filas->GetValue(i)));
    }
    texto += QStringLiteral("  fila ") + valores.join(QStringLiteral(" | ")) + QLatin1Char('\n');
  }
}

}  // namespace

QString volcado(engine::Engine& motor, const QStringList& ficheros) {
  QString texto;
  for (const QString& fichero : ficheros) {
    // Declared outside the try, which covers the opening alone: a FileNotFound raised later, while
    // reading, is not mistaken for an absent file.
    std::unique_ptr<engine::Database> base;
    try {
      base = motor.OpenDatabase(fichero);
    } catch (const engine::EngineError& error) {
      if (error.code() != engine::ErrorCode::FileNotFound) throw;
      texto += QStringLiteral("== %1: no existe ==\n").arg(fichero);
      continue;
    }
    texto += QStringLiteral("== %1 ==\n").arg(fichero);
    QStringList tablas = base->TableNames();
    // Makes the text independent of the order in which the engine lists its tables.
    tablas.sort();
    for (const QString& tabla : tablas) vuelcaTabla(*base, tabla, texto);
    base->Close();
  }
  return texto;
}

}  // namespace zelandra::testing
