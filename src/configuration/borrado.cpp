#include "configuration/ventana.h"

namespace zelandra {

void Ventana::BorraConcursoAnterior(bool& Borrado) {
  const Respuesta confirmacion = mensajes_.muestra(
      Mensaje{QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO"), Botones::SiNo,
              Icono::Stop, Respuesta::No, QStringLiteral("VERIFICAR BORRADO DE QSO")});
  if (confirmacion != Respuesta::Si) {
    Borrado = false;
    return;
  }

  // From the first deletion on, the configuration stands or falls as a whole:
  // the earlier one must survive a run that cannot complete the new one.
  empiezaTransaccion();
  e_.TablaConcursos->Delete();
  BorraListaProv();
  BorraListaDistritos();
  BorraListaPaises();
  BorraListaPrefijos();
  BorraListaEspeciales();
  BorraListaCq();
  BorraResumenCabrillo();
  BorraConfiguracionCw();
  Borrado = true;
}

void Ventana::BorraListaProv() {
  BorraLista(QStringLiteral("ListaProv"));
}
void Ventana::BorraListaDistritos() {
  BorraLista(QStringLiteral("ListaDistritos"));
}
void Ventana::BorraListaPaises() {
  BorraLista(QStringLiteral("ListaPaises"));
}
void Ventana::BorraListaPrefijos() {
  BorraLista(QStringLiteral("ListaPrefijos"));
}
void Ventana::BorraListaEspeciales() {
  BorraLista(QStringLiteral("ListaEspeciales"));
}
void Ventana::BorraListaCq() {
  BorraLista(QStringLiteral("ListaCq"));
}
void Ventana::BorraResumenCabrillo() {
  BorraLista(QStringLiteral("ResumenCabrillo"));
}
void Ventana::BorraConfiguracionCw() {
  BorraLista(QStringLiteral("ConfiguracionCw"));
}

// The number is compared as a number: it came from the database, and NumeroOrden
// is a number field in every per-contest table.
void Ventana::BorraLista(const QString& tabla) {
  const database::Query filas{tabla, {{QStringLiteral("NumeroOrden"), numeroOrden()}}};
  e_.ConsultaSql = filas.text();
  e_.BaseConcursos->DeleteRows(filas);
}

}  // namespace zelandra
