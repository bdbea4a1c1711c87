// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "tesmora/catalogo_tablas.h"

namespace zelandra::configuration {

Borrado Formulario::BorraConcursoAnterior() {
  const Respuesta confirmacion = mensajes_.muestra(
      Mensaje{QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO"), Botones::SiNo,
              Icono::Stop, Respuesta::No, QStringLiteral("VERIFICAR BORRADO DE QSO")});
  if (confirmacion != Respuesta::Si) return Borrado::NoConfirmado;

  // From the first deletion on, the configuration stands or falls as a whole: the
  // earlier one must survive a run that cannot complete the new one. The row goes
  // by the address read inside the transaction, never by one read before it.
  if (!SigueSiendoElConfirmado()) return Borrado::CambioEntretanto;
  antesDeEscribir();
  e_.TablaConcursos->Delete();
  BorraListaProv();
  BorraListaDistritos();
  BorraListaPaises();
  BorraListaPrefijos();
  BorraListaEspeciales();
  BorraListaCq();
  BorraResumenCabrillo();
  BorraConfiguracionCw();
  return Borrado::Hecho;
}

void Formulario::BorraListaProv() {
  BorraLista(tesmora::TablaPorConcurso::ListaProv);
}
void Formulario::BorraListaDistritos() {
  BorraLista(tesmora::TablaPorConcurso::ListaDistritos);
}
void Formulario::BorraListaPaises() {
  BorraLista(tesmora::TablaPorConcurso::ListaPaises);
}
void Formulario::BorraListaPrefijos() {
  BorraLista(tesmora::TablaPorConcurso::ListaPrefijos);
}
void Formulario::BorraListaEspeciales() {
  BorraLista(tesmora::TablaPorConcurso::ListaEspeciales);
}
void Formulario::BorraListaCq() {
  BorraLista(tesmora::TablaPorConcurso::ListaCq);
}
void Formulario::BorraResumenCabrillo() {
  BorraLista(tesmora::TablaPorConcurso::ResumenCabrillo);
}
void Formulario::BorraConfiguracionCw() {
  BorraLista(tesmora::TablaPorConcurso::ConfiguracionCw);
}

// The number is compared as a number: it came from the database, and NumeroOrden
// is a number field in every per-contest table.
void Formulario::BorraLista(const QString& tabla) {
  const engine::Query filas{tabla, {{QStringLiteral("NumeroOrden"), numeroOrden()}}};
  e_.ConsultaSql = filas.text();
  e_.BaseConcursos->DeleteRows(filas);
}

}  // namespace zelandra::configuration
