#include "configuration/formulario.h"
#include "configuration/participantes.h"
#include "database/catalogo_tablas.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zelandra::configuration {

namespace {

// An ordinary contestant passes the registration code of the province; a member of
// the organising club and the club's own station pass the club's control code.
constexpr FilaParticipante kConcursante = {"Mi MATRICULA en el concurso es:", nullptr,
                                           "CONCURSANTE", "1"};
constexpr FilaParticipante kMiembro = {"Mi CONTROL en el concurso es:", "KZU", "ORVALIS", "3"};
constexpr FilaParticipante kEstacionClub = {"Mi CONTROL en el concurso es:", "KZU",
                                            "ESTACIÓN EH7KZU", "5"};

constexpr QChar Retroceso = QChar(0x08);

}  // namespace

const FilaParticipante& filaParticipante(Participante participante) {
  switch (participante) {
    case Participante::Option1:
      return kConcursante;
    case Participante::Option2:
      return kMiembro;
    case Participante::Option3:
      return kEstacionClub;
  }
  return kConcursante;
}

int longitudMaxima(Caja caja) {
  switch (caja) {
    case Caja::Distrito:
      return 0;
    case Caja::Referencia:
      return 5;
    case Caja::Locator:
      return 6;
    case Caja::Categoria:
      return 64;
  }
  return 0;
}

QString& Formulario::caja(Caja cual) {
  switch (cual) {
    case Caja::Distrito:
      return e_.Distrito;
    case Caja::Referencia:
      return e_.Referencia;
    case Caja::Locator:
      return e_.Locator;
    case Caja::Categoria:
      return e_.Categoria;
  }
  return e_.Distrito;
}

// The option becomes the selected one and its row replaces the label, the reference
// and the category, whatever the user had typed.
void Formulario::eligeParticipante(Participante participante) {
  e_.participante = participante;
  const FilaParticipante& fila = filaParticipante(participante);
  e_.Label9 = QString::fromUtf8(fila.Label9);
  e_.Referencia = fila.Referencia ? QString::fromUtf8(fila.Referencia) : e_.MatriculaEstacion;
  e_.Categoria = QString::fromUtf8(fila.Categoria);
  e_.datos[Entrada::TipoParticipante] = QString::fromUtf8(fila.TipoParticipante);
}

// A district typed for another district does not survive a switch to a location
// that needs none, and is not brought back on switching again.
void Formulario::eligeUbicacion(Ubicacion ubicacion) {
  e_.ubicacion = ubicacion;
  switch (ubicacion) {
    case Ubicacion::EstacionFija:
    case Ubicacion::MismoDistrito:
      e_.Distrito.clear();
      return;
    case Ubicacion::DistintoDistrito:
      e_.foco = Control::Distrito;
      return;
  }
}

void Formulario::escribe(Caja destino, const QString& texto) {
  caja(destino) = texto;
}

void Formulario::ListaCategorias_Click() {
  const int i = e_.ListaCategorias.ListIndex;
  if (i >= 0) e_.Categoria = e_.ListaCategorias.List(i);
}

// Both catalogs are in step, so a choice in the Spanish list stands for the
// Cabrillo name at the same position.
void Formulario::ListaCategoriasCabrillo_Click() {
  const int i = e_.ListaCategoriasCabrillo.ListIndex;
  if (i >= 0) e_.Categoria = e_.ListaCategorias.List(i);
}

QChar Formulario::KeyPress(QChar tecla) {
  return tecla.toUpper();
}

int longitudDistritoSalida() {
  return database::camposConcursos(database::DisenoConcursos::Actual)
      .at(static_cast<std::size_t>(Entrada::DistritoSalida))
      .Size;
}

int caracteres(const QString& texto) {
  QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
  int n = 0;
  while (limites.toNextBoundary() > 0) ++n;
  return n;
}

// A key is a character as the user sees it: a letter with its accents, whatever
// number of code units it takes.
void Formulario::Teclea(Caja destino, const QString& teclas) {
  QString& texto = caja(destino);
  const int maximo = longitudMaxima(destino);
  QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, teclas);
  for (qsizetype desde = 0, hasta = 0; (hasta = limites.toNextBoundary()) > 0; desde = hasta) {
    QString tecla = teclas.mid(desde, hasta - desde);
    for (QChar& c : tecla) c = KeyPress(c);
    if (tecla == QString(Retroceso)) {
      QTextBoundaryFinder ultimo(QTextBoundaryFinder::Grapheme, texto);
      ultimo.toEnd();
      texto.truncate(std::max<qsizetype>(ultimo.toPreviousBoundary(), 0));
    } else if (maximo == 0 || caracteres(texto) < maximo) {
      texto.append(tecla);
    }
  }
}

}  // namespace zelandra::configuration
