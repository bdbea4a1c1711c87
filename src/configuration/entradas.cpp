#include "configuration/participantes.h"
#include "configuration/ventana.h"

namespace zelandra {

namespace {

// An ordinary contestant passes the registration code of the province; a member of
// the organising club and the club's own station pass the club's control code.
constexpr FilaParticipante kConcursante = {"Mi MATRICULA en el concurso es:", nullptr,
                                           "CONCURSANTE", "1"};
constexpr FilaParticipante kMiembro = {"Mi CONTROL en el concurso es:", "KZU", "ORVALIS", "3"};
constexpr FilaParticipante kEstacionClub = {"Mi CONTROL en el concurso es:", "KZU",
                                            "ESTACIÓN EH7KZU", "5"};

constexpr QChar Retroceso = QChar(0x08);

// The option becomes the selected one and its row replaces the label, the reference
// and the category, whatever the user had typed.
void eligeParticipante(EstadoVentana& e, Participante participante) {
  e.participante = participante;
  const FilaParticipante& fila = filaParticipante(participante);
  e.Label9 = QString::fromUtf8(fila.Label9);
  e.Referencia = fila.Referencia ? QString::fromUtf8(fila.Referencia) : e.MatriculaEstacion;
  e.Categoria = QString::fromUtf8(fila.Categoria);
  e.datos[Entrada::TipoParticipante] = QString::fromUtf8(fila.TipoParticipante);
}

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

QString& Ventana::caja(Caja cual) {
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

void Ventana::Option1_Click() {
  eligeParticipante(e_, Participante::Option1);
}

void Ventana::Option2_Click() {
  eligeParticipante(e_, Participante::Option2);
}

void Ventana::Option3_Click() {
  eligeParticipante(e_, Participante::Option3);
}

// A district typed for another district does not survive a switch to a location
// that needs none, and is not brought back on switching again.
void Ventana::EstacionFija_Click() {
  e_.ubicacion = Ubicacion::EstacionFija;
  e_.Distrito.clear();
}

void Ventana::MismoDistrito_Click() {
  e_.ubicacion = Ubicacion::MismoDistrito;
  e_.Distrito.clear();
}

void Ventana::DistintoDistrito_Click() {
  e_.ubicacion = Ubicacion::DistintoDistrito;
  e_.foco = Control::Distrito;
}

void Ventana::ListaCategorias_Click() {
  const int i = e_.ListaCategorias.ListIndex;
  if (i >= 0) e_.Categoria = e_.ListaCategorias.List(i);
}

// Both catalogs are in step, so a choice in the Spanish list stands for the
// Cabrillo name at the same position.
void Ventana::ListaCategoriasCabrillo_Click() {
  const int i = e_.ListaCategoriasCabrillo.ListIndex;
  if (i >= 0) e_.Categoria = e_.ListaCategorias.List(i);
}

QChar Ventana::KeyPress(QChar tecla) {
  return tecla.toUpper();
}

void Ventana::Teclea(Caja destino, const QString& teclas) {
  QString& texto = caja(destino);
  const int maximo = longitudMaxima(destino);
  for (const QChar tecla : teclas) {
    const QChar c = KeyPress(tecla);
    if (c == Retroceso) {
      texto.chop(1);
    } else if (maximo == 0 || texto.size() < maximo) {
      texto.append(c);
    }
  }
}

}  // namespace zelandra
