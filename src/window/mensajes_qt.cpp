// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/mensajes_qt.h"

#include "window/aplicacion.h"

#include <QMessageBox>
#include <QPushButton>

namespace zelandra::window {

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
  caja.setWindowIcon(iconoZelandra());

  // The buttons read as Qt's translations have them (the same language as Qt's
  // dialogs); without them, Qt's built-in English would stand under a Spanish
  // text, so they are set here in Spanish.
  const bool traducidos = botonesDeQtTraducidos();
  auto boton = [&](QMessageBox::StandardButton tipo, const QString& enEspanol) {
    QPushButton* b = caja.addButton(tipo);
    if (!traducidos) b->setText(enEspanol);
    return b;
  };
  QPushButton* aceptar = nullptr;
  QPushButton* si = nullptr;
  QPushButton* no = nullptr;
  switch (mensaje.botones) {
    case Botones::Aceptar:
      aceptar = boton(QMessageBox::Ok, QStringLiteral("Aceptar"));
      caja.setDefaultButton(aceptar);
      caja.setEscapeButton(aceptar);
      break;
    case Botones::SiNo:
      si = boton(QMessageBox::Yes, QStringLiteral("&Sí"));
      no = boton(QMessageBox::No, QStringLiteral("&No"));
      caja.setDefaultButton(mensaje.porDefecto == Respuesta::Si ? si : no);
      caja.setEscapeButton(no);
      break;
  }

  caja.exec();

  const QAbstractButton* pulsado = caja.clickedButton();
  if (mensaje.botones == Botones::Aceptar) return Respuesta::Aceptar;
  return pulsado == si ? Respuesta::Si : Respuesta::No;
}

}  // namespace zelandra::window
