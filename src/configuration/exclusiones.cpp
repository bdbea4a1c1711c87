// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "tesmora/catalogo_tablas.h"

namespace zelandra::configuration {

void Formulario::GrabaProvincias() {
  GrabaExclusiones(
      QStringLiteral("ListaProv"), e_.Listaprov, QStringLiteral("CodigoProv"),
      MarcaExclusion{QStringLiteral("ProvExcluida"),
                     tesmora::PosicionConcursos::ProvinciaPropiaExcluida, Caja::Referencia});
}

void Formulario::GrabaDistritos() {
  GrabaExclusiones(
      QStringLiteral("ListaDistritos"), e_.ListaDistritos, QStringLiteral("CodigoDistrito"),
      MarcaExclusion{QStringLiteral("DistritoExcluido"),
                     tesmora::PosicionConcursos::DistritoPropioExcluido, Caja::Distrito});
}

void Formulario::GrabaPaises() {
  GrabaExclusiones(QStringLiteral("ListaPaises"), e_.ListaExPaises, QStringLiteral("DxccExcluido"),
                   std::nullopt);
}

void Formulario::GrabaZonasCq() {
  GrabaExclusiones(QStringLiteral("ListaCq"), e_.ListaExZonasCq, QStringLiteral("CqExcluido"),
                   std::nullopt);
}

void Formulario::GrabaPrefijos() {
  GrabaExclusiones(QStringLiteral("ListaPrefijos"), e_.ListaExPrefijos, QStringLiteral("Prefijo"),
                   std::nullopt);
}

void Formulario::GrabaExclusiones(const QString& tabla, const ListaOculta& fuente,
                                  const QString& campo,
                                  const std::optional<MarcaExclusion>& marca) {
  // The table is opened before the list is looked at, so a database without it
  // fails the run even when there is nothing to write.
  const std::unique_ptr<engine::Recordset> filas = e_.BaseConcursos->OpenRecordset(tabla);
  const int n = fuente.ListCount();

  // The switch is read back from the stored new row, not from TablaConcursos:
  // after AddNew and Update that recordset does not stand on the new row.
  bool marcar = false;
  if (marca && n > 0) {
    const std::unique_ptr<engine::Recordset> nuevo = e_.BaseConcursos->OpenRecordset(engine::Query{
        QStringLiteral("Concursos"), {{QStringLiteral("NumeroOrden"), numeroOrden()}}});
    const engine::Value interruptor = nuevo->GetValue(marca->interruptor);
    marcar = interruptor.kind() == engine::Value::Kind::Boolean && interruptor.toBool();
  }

  for (int i = 0; i < n; ++i) {
    filas->AddNew();
    filas->SetValue(QStringLiteral("NumeroOrden"), e_.datos[Entrada::NumeroOrden]);
    filas->SetValue(campo, fuente.List(i));
    if (marcar) filas->SetValue(marca->campo, fuente.List(i) == caja(marca->comparada));
    filas->Update();
  }
  filas->Close();
}

}  // namespace zelandra::configuration
