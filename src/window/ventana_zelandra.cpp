// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ventana_zelandra.h"

#include "engine/engine_error.h"
#include "window/aplicacion.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace zelandra::window {

using namespace configuration;

const QString AvisoActualizacion = QStringLiteral(
    "Para la configuración automática de este concurso es necesario disponer de la última "
    "revisión de Tesmora. Si no la tiene, pulse \"CANCELAR\" y descargue el KIT DE "
    "ACTUALIZACIÓN de Tesmora, bien desde la web del fabricante (https://www.tesmora.example), "
    "en su opción de menú \"Actualizaciones\", o bien directamente desde la página de descarga "
    "del kit: https://www.tesmora.example/descargas/kit-actualizacion.html");

namespace {

// The window's own size, in twips.
constexpr int AnchoCliente = 11985;
constexpr int AltoCliente = 8670;

constexpr int TwipsPorPulgada = 1440;

// Arial where it is installed, else the metric-compatible face most Linux systems
// carry, so that the texts fit the places made for them.
QFont arial(qreal puntos, bool negrita) {
  static const bool sustituida = [] {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    return true;
  }();
  (void)sustituida;
  QFont fuente(QStringLiteral("Arial"));
  fuente.setPointSizeF(puntos);
  fuente.setBold(negrita);
  return fuente;
}

QFont negrita() {
  return arial(9.75, true);
}
QFont normal() {
  return arial(9, false);
}

// The application's font with every property fixed, so that a control inside a
// frame keeps it instead of inheriting the frame's caption font.
QFont fuentePorDefecto() {
  QFont fuente = QApplication::font();
  fuente.setResolveMask(QFont::AllPropertiesResolved);
  return fuente;
}

void ponTexto(QLineEdit* caja, const QString& texto) {
  if (caja->text() != texto) caja->setText(texto);
}

// WCAG's relative luminance of a colour, from 0 (black) to 1 (white).
double luminancia(const QColor& color) {
  auto lineal = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineal(color.redF()) + 0.7152 * lineal(color.greenF()) +
         0.0722 * lineal(color.blueF());
}

}  // namespace

double contraste(const QColor& uno, const QColor& otro) {
  const double a = luminancia(uno);
  const double b = luminancia(otro);
  return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor azulLegible(const QColor& fondo) {
  const QColor azul(Qt::blue);
  if (contraste(azul, fondo) >= ContrasteMinimo) return azul;
  // Lighter on a dark background, darker on a light one, a step at a time, until
  // it reads; black or white at worst.
  const QColor extremo = luminancia(fondo) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
  for (int paso = 1; paso <= 20; ++paso) {
    const double t = paso / 20.0;
    const QColor mezcla =
        QColor::fromRgbF(float(azul.redF() + (extremo.redF() - azul.redF()) * t),
                         float(azul.greenF() + (extremo.greenF() - azul.greenF()) * t),
                         float(azul.blueF() + (extremo.blueF() - azul.blueF()) * t));
    if (contraste(mezcla, fondo) >= ContrasteMinimo) return mezcla;
  }
  return extremo;
}

namespace {

// A box the user cannot use that still reads as well as one in use: its text in
// the palette's normal text colour, on the background of an unavailable box when
// that is light (or dark) enough for it, else on the normal one.
void legible(QLineEdit* caja) {
  caja->setPalette(QPalette());  // what the window gives it, to start from
  QPalette paleta = caja->palette();
  const QColor texto = paleta.color(QPalette::Active, QPalette::Text);
  paleta.setColor(QPalette::Disabled, QPalette::Text, texto);
  if (contraste(texto, paleta.color(QPalette::Disabled, QPalette::Base)) < ContrasteMinimo) {
    paleta.setColor(QPalette::Disabled, QPalette::Base,
                    paleta.color(QPalette::Active, QPalette::Base));
  }
  caja->setPalette(paleta);
}

}  // namespace

VentanaZelandra::VentanaZelandra(Formulario& formulario, Mensajes& mensajes, QWidget* padre)
    : QWidget(padre), formulario_(formulario), mensajes_(mensajes) {
  const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
  puntosPorPulgada_ = pantalla ? pantalla->logicalDotsPerInch() : 96.0;

  setObjectName(QStringLiteral("ZELANDRA"));
  setWindowTitle(QStringLiteral("Configuración automática de concursos"));
  setWindowIcon(iconoZelandra());
  setFixedSize(pixeles(AnchoCliente), pixeles(AltoCliente));
  construyeControles();
}

int VentanaZelandra::pixeles(int twips) const {
  return qRound(twips * puntosPorPulgada_ / TwipsPorPulgada);
}

QRect VentanaZelandra::rectangulo(int izquierda, int arriba, int ancho, int alto) const {
  return QRect(pixeles(izquierda), pixeles(arriba), pixeles(ancho), pixeles(alto));
}

// Controls are made from the top of the window down, which is also the order the
// Tab key follows.
void VentanaZelandra::construyeControles() {
  auto etiqueta = [](QWidget* contenedor, const QString& texto, const QFont& fuente,
                     const QRect& sitio) {
    auto* l = new QLabel(texto, contenedor);
    l->setFont(fuente);
    l->setGeometry(sitio);
    return l;
  };
  // A frame's caption sits on its top border, as on the desktops the window was
  // designed for: the places of the controls inside count on it.
  auto marco = [this](const QString& titulo, const QRect& sitio) {
    auto* m = new QGroupBox(titulo, this);
    m->setFont(negrita());
    m->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));
    m->setGeometry(sitio);
    return m;
  };
  auto caja = [](QWidget* contenedor, const QString& nombre, const QFont& fuente,
                 const QRect& sitio) {
    auto* c = new QLineEdit(contenedor);
    c->setObjectName(nombre);
    c->setFont(fuente);
    c->setGeometry(sitio);
    return c;
  };
  auto opcion = [](QWidget* contenedor, const QString& nombre, const QString& texto,
                   const QFont& fuente, const QRect& sitio) {
    auto* o = new QRadioButton(texto, contenedor);
    o->setObjectName(nombre);
    o->setFont(fuente);
    o->setGeometry(sitio);
    return o;
  };
  auto boton = [this](const QString& nombre, const QString& texto, const QRect& sitio) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    b->setFont(negrita());
    b->setGeometry(sitio);
    // Return on the focused button presses it, as on the desktops the window was
    // designed for; outside a dialog no button becomes the default one.
    b->setAutoDefault(true);
    return b;
  };

  QLabel* rotuloConcurso =
      etiqueta(this, QStringLiteral("Concurso"), negrita(), rectangulo(870, 180, 1065, 345));
  Concurso_ = caja(this, QStringLiteral("Concurso"), negrita(), rectangulo(1950, 180, 5985, 360));
  Concurso_->setEnabled(false);
  QLabel* rotuloEdicion =
      etiqueta(this, QStringLiteral("Edición"), negrita(), rectangulo(8070, 180, 1065, 345));
  Edicion_ = caja(this, QStringLiteral("Edicion"), negrita(), rectangulo(9150, 180, 1455, 360));
  Edicion_->setEnabled(false);

  QGroupBox* importante =
      marco(QStringLiteral("¡¡¡ IMPORTANTE !!!"), rectangulo(0, 690, 11985, 1455));
  // The texts that run along a whole frame keep off its border by a few pixels.
  const QMargins apartado(3, 0, 3, 0);
  QLabel* aviso =
      etiqueta(importante, AvisoActualizacion, normal(), rectangulo(30, 330, 11925, 705));
  aviso->setWordWrap(true);
  aviso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  aviso->setContentsMargins(apartado);
  // The addresses can be copied from the notice.
  aviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
  etiqueta(importante,
           QStringLiteral("    Para la configuración automática del concurso es aconsejable que "
                          "cierre totalmente Tesmora si lo estaba ejecutando."),
           normal(), rectangulo(30, 1050, 11865, 345))
      ->setContentsMargins(apartado);

  QGroupBox* estacion =
      marco(QStringLiteral("Ubicación de la ESTACIÓN"), rectangulo(30, 2160, 11955, 855));
  ubicacion_ = new QButtonGroup(this);
  ubicacion_->addButton(
      opcion(estacion, QStringLiteral("EstacionFija"), QStringLiteral("Ubicación Fija"), negrita(),
             rectangulo(30, 300, 2145, 315)),
      static_cast<int>(Ubicacion::EstacionFija));
  ubicacion_->addButton(opcion(estacion, QStringLiteral("MismoDistrito"),
                               QStringLiteral("Transportable en mismo distrito"), negrita(),
                               rectangulo(2220, 330, 3495, 315)),
                        static_cast<int>(Ubicacion::MismoDistrito));
  ubicacion_->addButton(opcion(estacion, QStringLiteral("DistintoDistrito"),
                               QStringLiteral("Transportable en otro distrito"), negrita(),
                               rectangulo(5760, 330, 3255, 315)),
                        static_cast<int>(Ubicacion::DistintoDistrito));
  Distrito_ = caja(estacion, QStringLiteral("Distrito"), normal(), rectangulo(9060, 330, 675, 330));
  QLabel* pistaDistrito = etiqueta(estacion, QStringLiteral("(EA1, EA2, EA3, etc...)"), normal(),
                                   rectangulo(9780, 330, 1905, 315));

  QGroupBox* datos =
      marco(QStringLiteral("Datos para el CONCURSO"), rectangulo(30, 3150, 11955, 2535));
  participante_ = new QButtonGroup(this);
  participante_->addButton(opcion(datos, QStringLiteral("Option1"), QStringLiteral("CONCURSANTE"),
                                  fuentePorDefecto(), rectangulo(360, 930, 1755, 315)),
                           static_cast<int>(Participante::Concursante));
  participante_->addButton(
      opcion(datos, QStringLiteral("Option2"), QStringLiteral("MIEMBRO O MIEMBRA DE LA ORVALIS"),
             fuentePorDefecto(), rectangulo(360, 1290, 6915, 345)),
      static_cast<int>(Participante::Miembro));
  participante_->addButton(
      opcion(datos, QStringLiteral("Option3"), QStringLiteral("ESTACIÓN EH7KZU"),
             fuentePorDefecto(), rectangulo(360, 1680, 6915, 345)),
      static_cast<int>(Participante::EstacionClub));
  // Their font is the platform's, not ours: where it is wider than the places were
  // made for, an option grows to the right, where its frame is empty, rather than
  // cut its caption.
  for (QAbstractButton* o : participante_->buttons()) {
    o->resize(qMin(qMax(o->width(), o->sizeHint().width()), datos->width() - o->x()), o->height());
  }
  Label9_ = etiqueta(datos, QString(), negrita(), rectangulo(120, 2160, 3555, 330));
  Label9_->setObjectName(QStringLiteral("Label9"));
  Referencia_ =
      caja(datos, QStringLiteral("Referencia"), normal(), rectangulo(3690, 2160, 1245, 330));
  Referencia_->setMaxLength(longitudMaxima(Caja::Referencia));

  QGroupBox* normas = marco(QStringLiteral("NORMAS para la introducción de contactos"),
                            rectangulo(30, 5670, 11955, 2055));
  etiqueta(normas,
           QStringLiteral(".- Las LISTAS se enviarán preferentemente en FORMATO CABRILLO aunque "
                          "están permitidas en papel FORMATO IMPRESOS URE"),
           normal(), rectangulo(30, 690, 11865, 345))
      ->setContentsMargins(apartado);

  // Alt and the first letter press each button; the caption reads the same.
  Aceptar_ = boton(QStringLiteral("Aceptar"), QStringLiteral("&Aceptar y CONFIGURAR"),
                   rectangulo(690, 7800, 3135, 495));
  Imprimir_ = boton(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir NORMAS"),
                    rectangulo(4890, 7920, 2385, 495));
  Cancelar_ = boton(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar y SALIR"),
                    rectangulo(8250, 7770, 3135, 495));
  azules_ = {rotuloConcurso, rotuloEdicion, Label9_};
  hazLegibles();

  // What a screen reader says of each box: the label that goes with it (Label9's
  // caption follows the participant type), and for the district, whose only label
  // is the hint beside it, its name with the hint as its description.
  rotuloConcurso->setBuddy(Concurso_);
  rotuloEdicion->setBuddy(Edicion_);
  Label9_->setBuddy(Referencia_);
  pistaDistrito->setBuddy(Distrito_);
  Distrito_->setAccessibleName(QStringLiteral("Distrito desde donde se sale"));
  Distrito_->setAccessibleDescription(pistaDistrito->text());

  // Typed keys are upper-cased before the boxes take them; whatever reaches a box
  // (typed or pasted) is the core's from then on.
  for (QLineEdit* c : {Distrito_, Referencia_}) c->installEventFilter(this);
  connect(Distrito_, &QLineEdit::textEdited, this,
          [this](const QString& texto) { formulario_.escribe(Caja::Distrito, texto); });
  connect(Referencia_, &QLineEdit::textEdited, this,
          [this](const QString& texto) { formulario_.escribe(Caja::Referencia, texto); });

  connect(ubicacion_, &QButtonGroup::idClicked, this, [this](int id) {
    atiende([this, id] { formulario_.eligeUbicacion(static_cast<Ubicacion>(id)); });
  });
  connect(participante_, &QButtonGroup::idClicked, this, [this](int id) {
    atiende([this, id] { formulario_.eligeParticipante(static_cast<Participante>(id)); });
  });
  connect(Aceptar_, &QPushButton::clicked, this, [this] {
    atiende([this] { formulario_.Aceptar_Click(); }, TrasUnError::DevuelveLaVentana);
  });
  connect(Cancelar_, &QPushButton::clicked, this,
          [this] { atiende([this] { formulario_.Cancelar_Click(); }); });
  connect(Imprimir_, &QPushButton::clicked, this, &VentanaZelandra::Imprimir_Click);
}

void VentanaZelandra::hazLegibles() {
  for (QLineEdit* c : {Concurso_, Edicion_}) legible(c);
  const QColor azul = azulLegible(palette().color(QPalette::Window));
  for (QLabel* l : azules_) {
    QPalette paleta = l->palette();
    paleta.setColor(QPalette::WindowText, azul);
    l->setPalette(paleta);
  }
}

void VentanaZelandra::muestraEstado() {
  muestraControles();

  // A focus request is carried out once; a later refresh must not take the
  // cursor away from where the user has put it since.
  switch (formulario_.tomaFoco()) {
    case Control::Ninguno:
      break;
    case Control::EstacionFija:
      ubicacion_->button(static_cast<int>(Ubicacion::EstacionFija))->setFocus(Qt::OtherFocusReason);
      break;
    case Control::Distrito:
      Distrito_->setFocus(Qt::OtherFocusReason);
      break;
    case Control::Referencia:
      Referencia_->setFocus(Qt::OtherFocusReason);
      break;
  }

  if (formulario_.estado().cerrada && isVisible()) close();
}

void VentanaZelandra::muestraControles() {
  const EstadoVentana& e = formulario_.estado();
  ponTexto(Concurso_, e.Concurso);
  ponTexto(Edicion_, e.Edicion);
  ponTexto(Distrito_, e.Distrito);
  ponTexto(Referencia_, e.Referencia);
  Label9_->setText(e.Label9);
  ubicacion_->button(static_cast<int>(e.ubicacion))->setChecked(true);
  participante_->button(static_cast<int>(e.participante))->setChecked(true);
  Aceptar_->setEnabled(e.AceptarDisponible);
  Imprimir_->setEnabled(e.ImprimirDisponible);
  Cancelar_->setEnabled(e.CancelarDisponible);
}

void VentanaZelandra::centra() {
  const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!pantalla) return;
  ajustaA(pantalla->availableGeometry());
  const QRect area = pantalla->geometry();
  const QSize marco = frameGeometry().size();
  // A screen smaller than the window keeps its top left corner, title bar
  // included, in sight.
  move(area.x() + qMax(0, (area.width() - marco.width()) / 2),
       area.y() + qMax(0, (area.height() - marco.height()) / 2));
}

void VentanaZelandra::ajustaA(const QRect& disponible) {
  const QSize borde = frameGeometry().size() - geometry().size();
  const QSize cabe = disponible.size() - borde;
  const QSize entera(pixeles(AnchoCliente), pixeles(AltoCliente));
  if (!lienzo_ && entera.width() <= cabe.width() && entera.height() <= cabe.height()) return;

  if (!lienzo_) {
    // Every control moves, in its order (the Tab key's), onto a canvas of the
    // window's own size that scrolls inside the window.
    lienzo_ = new QWidget;
    lienzo_->setFixedSize(entera);
    const QObjectList hijos = children();  // a copy: each move takes one out of the list
    for (QObject* hijo : hijos) {
      auto* w = qobject_cast<QWidget*>(hijo);
      if (!w || w->isWindow()) continue;
      const bool visible = !w->isHidden();
      w->setParent(lienzo_);
      w->setVisible(visible);
    }
    auto* desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("Desplazable"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(lienzo_);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(desplazable);
    desplazable->show();
  }
  // As large as the screen allows, never larger than the canvas and its bars.
  const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const QSize mayor = entera + QSize(barra, barra);
  setMinimumSize(qMin(cabe.width(), mayor.width()) / 2, qMin(cabe.height(), mayor.height()) / 2);
  setMaximumSize(mayor);
  resize(qBound(minimumWidth(), cabe.width(), mayor.width()),
         qBound(minimumHeight(), cabe.height(), mayor.height()));
}

template <typename Operacion>
void VentanaZelandra::atiende(Operacion&& operacion, TrasUnError tras) {
  if (terminadaPorError_) return;
  try {
    operacion();
    muestraEstado();
  } catch (const engine::EngineError& error) {
    // A click that changed nothing gave the window back (Formulario::Aceptar_Click):
    // the user is told, and may try again, with everything typed still there.
    const EstadoVentana& e = formulario_.estado();
    if (tras == TrasUnError::DevuelveLaVentana && e.AceptarDisponible && !e.cerrada) {
      mensajes_.muestra(
          Mensaje{error.text(), Botones::Aceptar, Icono::Stop, Respuesta::Aceptar, {}});
      muestraEstado();
      return;
    }
    terminaPorError(error.text());
  } catch (const std::exception& error) {
    // Not an engine error but a fault of the program; it must not pass into Qt's
    // event loop either.
    terminaPorError(
        QStringLiteral("Error interno de ZELANDRA: %1").arg(QString::fromLocal8Bit(error.what())));
  }
}

void VentanaZelandra::terminaPorError(const QString& texto) {
  terminadaPorError_ = true;
  mensajes_.muestra(Mensaje{texto, Botones::Aceptar, Icono::Stop, Respuesta::Aceptar, {}});
  formulario_.Cancelar_Click();
  close();
}

void VentanaZelandra::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  if (activada_) return;
  activada_ = true;
  atiende([this] { formulario_.Form_Activate(); });
}

void VentanaZelandra::closeEvent(QCloseEvent* evento) {
  // Closed by other means than Cancelar (the title bar, the window manager): the
  // core lets go of its databases just the same; nothing is written.
  if (!formulario_.estado().cerrada) formulario_.Cancelar_Click();
  evento->accept();
}

void VentanaZelandra::keyPressEvent(QKeyEvent* evento) {
  // Keys no control took reach the window. An unavailable button ignores the click.
  if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
    Cancelar_->click();
    return;
  }
  QWidget::keyPressEvent(evento);
}

void VentanaZelandra::changeEvent(QEvent* evento) {
  QWidget::changeEvent(evento);
  // A new palette (the desktop's theme changed) needs new colours for the boxes
  // that draw their own.
  if (evento->type() == QEvent::PaletteChange && Edicion_) hazLegibles();
}

bool VentanaZelandra::eventFilter(QObject* objeto, QEvent* evento) {
  auto* c = qobject_cast<QLineEdit*>(objeto);
  if (c && (c == Distrito_ || c == Referencia_) && convierteTecla(c, evento)) return true;
  return QWidget::eventFilter(objeto, evento);
}

// Hands the box a copy of a typed key (or of text an input method commits) with
// every character replaced by the core's upper-case form; true when the original
// event was replaced this way.
bool VentanaZelandra::convierteTecla(QLineEdit* c, QEvent* evento) {
  auto convierte = [](const QString& texto) {
    QString convertido = texto;
    for (QChar& letra : convertido) letra = Formulario::KeyPress(letra);
    return convertido;
  };

  if (evento->type() == QEvent::KeyPress) {
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const QString texto = convierte(tecla->text());
    if (texto == tecla->text()) return false;
    QKeyEvent copia(tecla->type(), tecla->key(), tecla->modifiers(), tecla->nativeScanCode(),
                    tecla->nativeVirtualKey(), tecla->nativeModifiers(), texto,
                    tecla->isAutoRepeat(), tecla->count(), tecla->device());
    QCoreApplication::sendEvent(c, &copia);
    tecla->setAccepted(copia.isAccepted());
    return true;
  }
  if (evento->type() == QEvent::InputMethod) {
    auto* metodo = static_cast<QInputMethodEvent*>(evento);
    const QString texto = convierte(metodo->commitString());
    if (texto == metodo->commitString()) return false;
    QInputMethodEvent copia(metodo->preeditString(), metodo->attributes());
    copia.setCommitString(texto, metodo->replacementStart(), metodo->replacementLength());
    QCoreApplication::sendEvent(c, &copia);
    metodo->setAccepted(copia.isAccepted());
    return true;
  }
  return false;
}

void VentanaZelandra::Imprimir_Click() {
  atiende([this] {
    const QPrinterInfo predeterminada = QPrinterInfo::defaultPrinter();
    if (!predeterminada.isNull()) {
      QPrinter impresora(predeterminada, QPrinter::HighResolution);
      impresora.setDocName(QStringLiteral("ZELANDRA"));
      imprime(impresora);
      return;
    }
    // Many Linux desktops have no default printer; the dialog lets the user pick
    // one, and starts on a PDF file named after the contest where the databases
    // are, rather than in the home folder Qt would choose.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(QStringLiteral("ZELANDRA"));
    impresora.setOutputFileName(ficheroPdf());
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir NORMAS"));
    if (dialogo.exec() != QDialog::Accepted) return;
    imprime(impresora);
  });
}

QString VentanaZelandra::ficheroPdf() const {
  const QDir carpeta(carpeta_.isEmpty() ? QDir::currentPath() : carpeta_);
  return carpeta.absoluteFilePath(formulario_.estado().Concurso + QStringLiteral(".pdf"));
}

bool VentanaZelandra::imprimeEnPdf(const QString& fichero) {
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setDocName(QStringLiteral("ZELANDRA"));
  impresora.setOutputFormat(QPrinter::PdfFormat);
  impresora.setOutputFileName(fichero);
  return imprime(impresora);
}

// The page holds the window's client area as it is now, scaled to the printable
// width and placed at the top. The window is recorded as lines and text, so the
// text stays sharp on paper and can be searched and copied: Qt renders a widget
// straight onto a printer as a bitmap, but not onto a picture.
bool VentanaZelandra::imprime(QPrinter& impresora) {
  QPicture dibujo;
  QPainter grabador(&dibujo);
  // The whole canvas, also where the screen is too small to show all of it.
  QWidget* contenido = lienzo_ ? lienzo_ : this;
  contenido->render(&grabador, QPoint(), QRegion(), DrawWindowBackground | DrawChildren);
  grabador.end();

  QPainter pintor;
  bool impreso = pintor.begin(&impresora);
  if (impreso) {
    const QRect pagina = pintor.viewport();
    const QSize medida = contenido->size();
    const qreal escala =
        qMin(qreal(pagina.width()) / medida.width(), qreal(pagina.height()) / medida.height());
    pintor.translate(pagina.x() + (pagina.width() - medida.width() * escala) / 2, pagina.y());
    // A picture plays itself already scaled from its resolution to the printer's.
    const qreal resolucion = qreal(impresora.logicalDpiX()) / dibujo.logicalDpiX();
    pintor.scale(escala / resolucion, escala / resolucion);
    pintor.drawPicture(0, 0, dibujo);
    impreso = pintor.end() && impresora.printerState() != QPrinter::Error;
  }
  if (!impreso) {
    const QString destino =
        impresora.outputFileName().isEmpty() ? impresora.printerName() : impresora.outputFileName();
    mensajes_.muestra(Mensaje{
        QStringLiteral("No se ha podido imprimir la ventana en \"%1\". Compruebe la impresora "
                       "(o que se puede escribir en ese fichero) y vuelva a intentarlo.")
            .arg(destino),
        Botones::Aceptar,
        Icono::Stop,
        Respuesta::Aceptar,
        {}});
  }
  return impreso;
}

}  // namespace zelandra::window
