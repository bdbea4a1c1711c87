// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/formulario.h"
#include "configuration/mensajes.h"

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QColor;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QShowEvent;

namespace zelandra::window {

// The notice of the frame "¡¡¡ IMPORTANTE !!!": the configuration needs Tesmora's
// latest revision, and where its update kit is found (the maker's web site, through
// its menu option for updates, or the kit's own download page).
extern const QString AvisoActualizacion;

// The contrast ratio of two colours as WCAG defines it: from 1 (the same colour)
// to 21 (black on white). Text wants ContrasteMinimo at least to be read easily.
double contraste(const QColor& uno, const QColor& otro);
inline constexpr double ContrasteMinimo = 4.5;

// The blue of the window's captions ("Concurso", "Edición", Label9) on the
// background `fondo`: pure blue wherever it reads (ContrasteMinimo at least, as
// on a light desktop), else the nearest lighter blue (on a dark background) or
// darker one that does.
QColor azulLegible(const QColor& fondo);

// The window ZELANDRA on the screen: a fixed Qt window that mirrors the state of
// the core `configuration::Formulario` and hands every user input to it. It holds no state of the
// system's own: after every operation of the core it shows the state again (texts,
// selected options, Label9, the buttons' availability, the focus request) and
// closes when the state says the window has closed.
//
// Controls carry the system's names as objectName (Concurso, Edicion,
// EstacionFija, MismoDistrito, DistintoDistrito, Distrito, Option1..Option3,
// Label9, Referencia, Aceptar, Imprimir, Cancelar) and sit at their places in
// twips, turned into pixels at the screen's logical resolution. Concurso and
// Edicion cannot be used (no focus, no editing) but draw their text in the
// palette's normal text colour: they are where the user reads what will be
// installed.
//
// The keyboard: Return (or Enter, or Space) on a focused command button presses
// it; Alt and the underlined letter of a button's caption (A, I, C) press it from
// anywhere in the window; Escape does what "Cancelar y SALIR" does while that
// button is available.
//
// Every event handler is the one boundary where engine errors stop: the engine's
// text is shown as a critical message through `mensajes` and the window closes,
// which ends the program (see terminadaPorError). The one exception is a click on
// "Aceptar y CONFIGURAR" that failed without changing the databases: after the
// message the window waits again, both buttons available and every text as the
// user left it. No exception leaves a handler.
class VentanaZelandra : public QWidget {
  Q_OBJECT

 public:
  // `formulario` and `mensajes` must outlive the window. The controls show the state
  // of `formulario` as it is; run its Form_Load first, then muestraEstado().
  VentanaZelandra(configuration::Formulario& formulario, configuration::Mensajes& mensajes,
                  QWidget* padre = nullptr);

  // Copies the core's state into the controls (muestraControles); applies and
  // clears its focus request; closes the window when the state says it has closed.
  void muestraEstado();

  // Copies the core's state into the controls: texts, selected options, Label9,
  // the buttons' availability. Nothing else: it may run while an operation of the
  // core is still under way (see MensajesAlDia).
  void muestraControles();

  // The working folder, where the databases are: the print dialog offers a PDF
  // file there, named after the contest. Empty (the default): the current folder.
  void ponCarpetaDeTrabajo(const QString& carpeta) { carpeta_ = carpeta; }

  // Places the window, border included, in the middle of its screen, once it has
  // been made to fit the screen's available area (ajustaA).
  void centra();

  // Makes the window, border included, fit `disponible`. Where it fits, nothing
  // changes: the window keeps its fixed size. Where it does not (a small screen, a
  // large scale factor), the controls go onto a canvas of the window's size that
  // scrolls inside a window as large as `disponible` allows, and can be resized;
  // Tab scrolls to the control it reaches.
  void ajustaA(const QRect& disponible);

  // The click on "Imprimir NORMAS": one page with the window's client area, drawn
  // as text and lines (sharp, searchable), on the default printer or, when there is none, on the
  // printer the user picks in the print dialog, which proposes a PDF file named after the contest
  // in the working folder (ficheroPdf). A cancelled dialog prints nothing; a
  // failure is told to the user and the window stays.
  void Imprimir_Click();

  // The PDF file the print dialog proposes: the contest's name with ".pdf", in
  // the working folder.
  QString ficheroPdf() const;

  // Prints the same page into the PDF file `fichero`. False, after telling the
  // user, when it could not be written.
  bool imprimeEnPdf(const QString& fichero);

  // Whether an error closed the window; the program then ends with a failure.
  bool terminadaPorError() const { return terminadaPorError_; }

  // Twips to pixels at the logical resolution the window was built for.
  int pixeles(int twips) const;

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void changeEvent(QEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void construyeControles();
  void hazLegibles();
  QRect rectangulo(int izquierda, int arriba, int ancho, int alto) const;

  // Runs an operation of the core, then shows the state; an error ends the window,
  // unless the operation gave the window back (DevuelveLaVentana): then the error
  // is told and the window waits again.
  enum class TrasUnError { Termina, DevuelveLaVentana };
  template <typename Operacion>
  void atiende(Operacion&& operacion, TrasUnError tras = TrasUnError::Termina);
  void terminaPorError(const QString& texto);

  bool imprime(QPrinter& impresora);
  bool convierteTecla(QLineEdit* caja, QEvent* evento);

  configuration::Formulario& formulario_;
  configuration::Mensajes& mensajes_;
  double puntosPorPulgada_;
  QString carpeta_;
  bool activada_ = false;
  bool terminadaPorError_ = false;

  QLineEdit* Concurso_ = nullptr;
  QLineEdit* Edicion_ = nullptr;
  QButtonGroup* ubicacion_ = nullptr;
  QButtonGroup* participante_ = nullptr;
  QLineEdit* Distrito_ = nullptr;
  QLabel* Label9_ = nullptr;
  QLineEdit* Referencia_ = nullptr;
  QPushButton* Aceptar_ = nullptr;
  QPushButton* Imprimir_ = nullptr;
  QPushButton* Cancelar_ = nullptr;
  // Where the controls are when the window does not fit its screen (ajustaA).
  QWidget* lienzo_ = nullptr;
  // The captions written in blue (azulLegible).
  std::vector<QLabel*> azules_;
};

}  // namespace zelandra::window
