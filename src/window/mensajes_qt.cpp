#include "window/mensajes_qt.h"

#include <QMessageBox>
#include <QPushButton>

namespace zelandra {

using namespace configuration;

namespace {

QMessageBox::Icon iconoQt(Icono icono) {
  switch (icono) {
    case Icono::Ninguno:
      return QMessageBox::NoIcon;
    case Icono::Pregunta:
      return QMessageBox::Question;
    case Icono::Stop:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Respuesta MensajesQt::muestra(const Mensaje& mensaje) {
  QMessageBox caja(padre_);
  caja.setWindowModality(Qt::ApplicationModal);
  caja.setWindowTitle(mensaje.tituloMostrado());
  caja.setText(mensaje.texto);
  caja.setTextFormat(Qt::PlainText);
  caja.setIcon(iconoQt(mensaje.icono));

  // The button texts are set here rather than left to Qt's translations, which the
  // user's installation may lack.
  QPushButton* aceptar = nullptr;
  QPushButton* si = nullptr;
  QPushButton* no = nullptr;
  switch (mensaje.botones) {
    case Botones::Aceptar:
      aceptar = caja.addButton(QMessageBox::Ok);
      aceptar->setText(QStringLiteral("Aceptar"));
      caja.setDefaultButton(aceptar);
      caja.setEscapeButton(aceptar);
      break;
    case Botones::SiNo:
      si = caja.addButton(QMessageBox::Yes);
      si->setText(QStringLiteral("Sí"));
      no = caja.addButton(QMessageBox::No);
      no->setText(QStringLiteral("No"));
      caja.setDefaultButton(mensaje.porDefecto == Respuesta::Si ? si : no);
      caja.setEscapeButton(no);
      break;
  }

  caja.exec();

  const QAbstractButton* pulsado = caja.clickedButton();
  if (mensaje.botones == Botones::Aceptar) return Respuesta::Aceptar;
  return pulsado == si ? Respuesta::Si : Respuesta::No;
}

}  // namespace zelandra
