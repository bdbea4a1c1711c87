// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "configuration/participantes.h"
#include "engine/engine_error.h"
#include "tesmora/catalogo_tablas.h"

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

// The first character of `texto` that no box stores, as a message names it;
// empty when there is none.
QString caracterNoAdmitido(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    if (c == QChar::ReplacementCharacter) {
      return QStringLiteral(
          "el carácter U+FFFD, que deja un texto leído con una codificación "
          "equivocada");
    }
    if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) {
      return QStringLiteral("medio carácter (U+%1)")
          .arg(QString::number(c.unicode(), 16).toUpper());
    }
    const QChar::Category clase = c.category();
    if (clase == QChar::Other_Control || clase == QChar::Separator_Line ||
        clase == QChar::Separator_Paragraph) {
      return QStringLiteral("un carácter de control (%1)").arg(engine::legible(QString(c)));
    }
    // Invisible, yet stored: a zero-width space or a change of writing direction
    // makes a reference that looks like another one and matches nothing. The
    // joiner inside a sequence of emoji is part of one character the user sees.
    const bool unionVisible = c == QChar(0x200D) && i > 0 && i + 1 < texto.size();
    if (clase == QChar::Other_Format && !unionVisible) {
      return QStringLiteral("un carácter invisible (U+%1)")
          .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
  }
  return {};
}

}  // namespace

const FilaParticipante& filaParticipante(Participante participante) {
  switch (participante) {
    case Participante::Concursante:
      return kConcursante;
    case Participante::Miembro:
      return kMiembro;
    case Participante::EstacionClub:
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
  return tesmora::camposConcursos(tesmora::DisenoConcursos::Actual)
      .at(static_cast<std::size_t>(Entrada::DistritoSalida))
      .Size;
}

// `texto` as a refusal quotes it: whole when short, else its first characters and
// an ellipsis, so that a text pasted by mistake does not fill the screen.
QString citado(const QString& texto) {
  constexpr int Citados = 20;
  QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
  qsizetype hasta = 0;
  for (int n = 0; n < Citados && hasta >= 0; ++n) hasta = limites.toNextBoundary();
  if (hasta < 0 || limites.toNextBoundary() < 0) return engine::legible(texto);
  return engine::legible(texto.left(hasta)) + QStringLiteral("…");
}

QString textoNoAdmitido(Caja caja, const QString& texto) {
  const bool esReferencia = caja == Caja::Referencia;
  const QString que = esReferencia ? QStringLiteral("La referencia '%1'").arg(citado(texto))
                                   : QStringLiteral("El distrito '%1'").arg(citado(texto));
  const QString nada = QStringLiteral(" No se ha configurado nada.");
  if (const QString caracter = caracterNoAdmitido(texto); !caracter.isEmpty()) {
    return QStringLiteral(
               "%1 tiene %2, que no se puede guardar en la base de datos de Tesmora. "
               "Escriba el texto sin él.")
               .arg(que, caracter) +
           nada;
  }
  const int n = caracteres(texto);
  const int maximo = longitudMaxima(caja);
  if (maximo > 0 && n > maximo) {
    return QStringLiteral(
               "%1 tiene %2 caracteres, y la casilla de SU MATRÍCULA o el control "
               "admite %3 como mucho.")
               .arg(que)
               .arg(n)
               .arg(maximo) +
           nada;
  }
  const int entrada = esReferencia ? Entrada::MiReferencia : Entrada::DistritoSalida;
  const engine::FieldDef campo = tesmora::camposConcursos(tesmora::DisenoConcursos::Actual)
                                     .at(static_cast<std::size_t>(entrada));
  const auto posiciones = static_cast<int>(texto.size());
  if (posiciones <= campo.Size) return {};
  if (posiciones == n) {
    return QStringLiteral(
               "%1 tiene %2 caracteres, y el campo %3 de la tabla Concursos admite %4 "
               "como mucho.")
               .arg(que)
               .arg(n)
               .arg(campo.Name)
               .arg(campo.Size) +
           nada;
  }
  return QStringLiteral(
             "%1 tiene %2 caracteres, pero ocupa %3 posiciones del campo %4 de la "
             "tabla Concursos, que admite %5 como mucho.")
             .arg(que)
             .arg(n)
             .arg(posiciones)
             .arg(campo.Name)
             .arg(campo.Size) +
         nada;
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
