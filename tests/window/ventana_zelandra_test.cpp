// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ventana_zelandra.h"

#include "support/bases_prueba.h"
#include "support/carpeta_temporal.h"
#include "support/mensajes_guion.h"
#include "support/motor_con_fallos.h"
#include "support/volcado.h"
#include "window/aplicacion.h"
#include "window/mensajes_al_dia.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zelandra::window {
namespace {

using namespace configuration;

using testing::BasesPrueba;
using testing::MensajesGuion;
using testing::Motor;

// The number of pages of a PDF file as Qt writes it: one page object each.
int cuentaPaginas(const QByteArray& pdf) {
  static const QRegularExpression pagina(QStringLiteral(R"(/Type\s*/Page(?![A-Za-z]))"));
  int paginas = 0;
  for (auto it = pagina.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++paginas;
  return paginas;
}

// A PDF's page as pdftotext (poppler-utils) reads it: its size and its words,
// each with the box it lies in, in points.
struct PaginaLeida {
  QSizeF medida;
  QStringList palabras;
  QList<QRectF> sitios;

  // The words in the order they were printed, one blank between them.
  QString texto() const { return palabras.join(u' '); }
  // Where the printed words lie, all together.
  QRectF extension() const {
    QRectF todas;
    for (const QRectF& sitio : sitios) todas |= sitio;
    return todas;
  }
};

PaginaLeida leePdf(const QString& fichero) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), fichero, QStringLiteral("-")});
  PaginaLeida pagina;
  if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext (poppler-utils) no lee " << fichero.toStdString() << ": "
                  << pdftotext.errorString().toStdString();
    return pagina;
  }
  const QString xhtml = QString::fromUtf8(pdftotext.readAllStandardOutput());
  static const QRegularExpression medida(
      QStringLiteral(R"x(<page width="([\d.]+)" height="([\d.]+)">)x"));
  const QRegularExpressionMatch m = medida.match(xhtml);
  pagina.medida = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
  static const QRegularExpression palabra(QStringLiteral(
      R"x(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)x"));
  for (auto it = palabra.globalMatch(xhtml); it.hasNext();) {
    const QRegularExpressionMatch p = it.next();
    pagina.palabras.append(p.captured(5));
    pagina.sitios.append(QRectF(QPointF(p.captured(1).toDouble(), p.captured(2).toDouble()),
                                QPointF(p.captured(3).toDouble(), p.captured(4).toDouble())));
  }
  return pagina;
}

// A caption as the user reads it: the '&' before the letter of its shortcut only
// underlines that letter.
QString comoSeLee(const QString& texto) {
  return QString(texto).remove(QLatin1Char('&'));
}

// The same picture: what two icons draw at one size.
bool mismoDibujo(const QIcon& uno, const QIcon& otro) {
  const QImage a = uno.pixmap(32).toImage();
  return !a.isNull() && a == otro.pixmap(32).toImage();
}

// Looks at the window as each box opens (`alMostrar`), then lets the scripted
// messages answer it.
class Testigo : public Mensajes {
 public:
  explicit Testigo(MensajesGuion& guion) : guion_(guion) {}
  Respuesta muestra(const Mensaje& mensaje) override {
    if (alMostrar) alMostrar(mensaje);
    return guion_.muestra(mensaje);
  }
  std::function<void(const Mensaje&)> alMostrar;

 private:
  MensajesGuion& guion_;
};

// The window on the sample databases, started on 31 December 2025 and shown; its
// messages reach the script as the program's reach the screen, once the window
// shows the core's state.
class VentanaZelandraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(formulario_.Form_Load());
    ventana_ = std::make_unique<VentanaZelandra>(formulario_, alDia_);
    alDia_.vigila(ventana_.get());
    ventana_->muestraEstado();
    ventana_->show();
    ventana_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
  }

  template <typename T>
  T* control(const char* nombre) {
    T* w = ventana_->findChild<T*>(QString::fromLatin1(nombre));
    if (!w) ADD_FAILURE() << "no hay control " << nombre;
    return w;
  }
  QLineEdit* caja(const char* nombre) { return control<QLineEdit>(nombre); }
  QRadioButton* opcion(const char* nombre) { return control<QRadioButton>(nombre); }
  QPushButton* boton(const char* nombre) { return control<QPushButton>(nombre); }

  QLabel* etiquetaConTexto(const QString& texto) {
    for (QLabel* l : ventana_->findChildren<QLabel*>()) {
      if (l->text() == texto) return l;
    }
    ADD_FAILURE() << "no hay etiqueta " << texto.toStdString();
    return nullptr;
  }

  // Clicks an option on its caption, where a user clicks; the rest of its width
  // does not take clicks.
  static void pulsa(QRadioButton* o) {
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, o->height() / 2));
  }

  // Types `teclas` one key at a time. QTest::keyClicks takes ASCII only; other
  // keys carry their text as a keyboard sends it.
  static void teclea(QWidget* w, const QString& teclas) {
    for (const QChar c : teclas) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(w, QString(c));
      } else {
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
      }
    }
  }

  // Empties a box as a user does: select everything, delete.
  static void vacia(QLineEdit* c) {
    QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(c, Qt::Key_Delete);
  }

  BasesPrueba bases_{Motor::Memoria, tesmora::OpcionesMuestra{}};
  MensajesGuion mensajes_;
  Testigo testigo_{mensajes_};
  MensajesAlDia alDia_{testigo_};
  // Passes every operation through, until a test makes one fail.
  testing::MotorConFallos fallos_{bases_.motor()};
  configuration::Formulario formulario_{fallos_, alDia_, QDate(2025, 12, 31)};
  std::unique_ptr<VentanaZelandra> ventana_;
};

TEST_F(VentanaZelandraTest, MuestraLaPropuestaDelArranque) {
  EXPECT_EQ(ventana_->objectName(), QStringLiteral("ZELANDRA"));
  EXPECT_EQ(ventana_->windowTitle(), QStringLiteral("Configuración automática de concursos"));

  EXPECT_EQ(caja("Concurso")->text(), QStringLiteral("ZELANDRA"));
  EXPECT_EQ(caja("Edicion")->text(), QStringLiteral("2025"));
  EXPECT_FALSE(caja("Concurso")->isEnabled());
  EXPECT_FALSE(caja("Edicion")->isEnabled());
  EXPECT_EQ(caja("Referencia")->text(), QStringLiteral("BU"));  // BURGOS
  EXPECT_EQ(caja("Distrito")->text(), QString());
  EXPECT_EQ(control<QLabel>("Label9")->text(), QStringLiteral("Mi MATRICULA en el concurso es:"));

  for (const char* elegida : {"EstacionFija", "Option1"})
    EXPECT_TRUE(opcion(elegida)->isChecked()) << elegida;
  for (const char* otra : {"MismoDistrito", "DistintoDistrito", "Option2", "Option3"}) {
    EXPECT_FALSE(opcion(otra)->isChecked()) << otra;
  }

  // Form_Activate put the cursor on the first location option.
  EXPECT_EQ(QApplication::focusWidget(), opcion("EstacionFija"));
  EXPECT_TRUE(mensajes_.mostrados().empty());
  EXPECT_TRUE(mismoDibujo(ventana_->windowIcon(), iconoZelandra()));
}

TEST_F(VentanaZelandraTest, BotonesMarcosYTextos) {
  // Each caption with the letter of its Alt shortcut, and how it reads.
  const std::tuple<const char*, QString, QString> botones[] = {
      {"Aceptar", QStringLiteral("&Aceptar y CONFIGURAR"), QStringLiteral("Aceptar y CONFIGURAR")},
      {"Imprimir", QStringLiteral("&Imprimir NORMAS"), QStringLiteral("Imprimir NORMAS")},
      {"Cancelar", QStringLiteral("&Cancelar y SALIR"), QStringLiteral("Cancelar y SALIR")},
  };
  for (const auto& [nombre, texto, seLee] : botones) {
    EXPECT_EQ(boton(nombre)->text(), texto);
    EXPECT_EQ(comoSeLee(boton(nombre)->text()), seLee);
    EXPECT_TRUE(boton(nombre)->isEnabled()) << nombre;
  }
  // Left, centre, right.
  EXPECT_LT(boton("Aceptar")->x(), boton("Imprimir")->x());
  EXPECT_LT(boton("Imprimir")->x(), boton("Cancelar")->x());

  QStringList marcos;
  for (const QGroupBox* m : ventana_->findChildren<QGroupBox*>()) marcos.append(m->title());
  EXPECT_EQ(marcos, (QStringList{QStringLiteral("¡¡¡ IMPORTANTE !!!"),
                                 QStringLiteral("Ubicación de la ESTACIÓN"),
                                 QStringLiteral("Datos para el CONCURSO"),
                                 QStringLiteral("NORMAS para la introducción de contactos")}));

  const std::pair<const char*, const char*> opciones[] = {
      {"EstacionFija", "Ubicación Fija"},
      {"MismoDistrito", "Transportable en mismo distrito"},
      {"DistintoDistrito", "Transportable en otro distrito"},
      {"Option1", "CONCURSANTE"},
      {"Option2", "MIEMBRO O MIEMBRA DE LA ORVALIS"},
      {"Option3", "ESTACIÓN EH7KZU"},
  };
  for (const auto& [nombre, texto] : opciones)
    EXPECT_EQ(opcion(nombre)->text(), QString::fromUtf8(texto));

  QLabel* cierre = etiquetaConTexto(
      QStringLiteral("    Para la configuración automática del concurso es aconsejable que cierre "
                     "totalmente Tesmora si lo estaba ejecutando."));
  QLabel* normas = etiquetaConTexto(
      QStringLiteral(".- Las LISTAS se enviarán preferentemente en FORMATO CABRILLO aunque están "
                     "permitidas en papel FORMATO IMPRESOS URE"));
  QLabel* pista = etiquetaConTexto(QStringLiteral("(EA1, EA2, EA3, etc...)"));
  QLabel* aviso = etiquetaConTexto(AvisoActualizacion);
  ASSERT_TRUE(cierre && normas && pista && aviso);
  EXPECT_EQ(cierre->parentWidget(), aviso->parentWidget());
  EXPECT_EQ(qobject_cast<QGroupBox*>(aviso->parentWidget())->title(),
            QStringLiteral("¡¡¡ IMPORTANTE !!!"));
  EXPECT_EQ(pista->parentWidget(), caja("Distrito")->parentWidget());

  // The update notice sends the user to Cancel and to two addresses of the maker.
  EXPECT_TRUE(AvisoActualizacion.contains(QStringLiteral("\"CANCELAR\"")));
  EXPECT_TRUE(AvisoActualizacion.contains(QStringLiteral("Tesmora")));
  static const QRegularExpression direccion(
      QStringLiteral(R"(https://[a-z0-9.-]+\.example[^\s),]*)"));
  QStringList direcciones;
  for (auto it = direccion.globalMatch(AvisoActualizacion); it.hasNext();) {
    direcciones.append(it.next().captured());
  }
  ASSERT_EQ(direcciones.size(), 2) << AvisoActualizacion.toStdString();
  EXPECT_NE(direcciones[0], direcciones[1]);
}

TEST_F(VentanaZelandraTest, FuentesYColores) {
  auto esArial = [](const QWidget* w) {
    const QString cara = QFontInfo(w->font()).family();
    return cara == QStringLiteral("Arial") || cara == QStringLiteral("Liberation Sans");
  };
  // Bold 9.75 pt: the top row, the location options, Label9, the buttons, the frames.
  const std::vector<QWidget*> negritas = {
      caja("Concurso"),          caja("Edicion"),
      opcion("EstacionFija"),    opcion("DistintoDistrito"),
      control<QLabel>("Label9"), boton("Aceptar"),
      boton("Cancelar"),         ventana_->findChildren<QGroupBox*>().value(0)};
  for (const QWidget* w : negritas) {
    EXPECT_TRUE(esArial(w)) << w->objectName().toStdString();
    EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 9.75) << w->objectName().toStdString();
  }
  // Regular 9 pt: the boxes of the district and the reference, the notices.
  for (const QWidget* w : std::vector<QWidget*>{caja("Distrito"), caja("Referencia"),
                                                etiquetaConTexto(AvisoActualizacion)}) {
    EXPECT_TRUE(esArial(w)) << w->objectName().toStdString();
    EXPECT_FALSE(w->font().bold()) << w->objectName().toStdString();
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 9.0) << w->objectName().toStdString();
  }
  // The participant options keep the application's font, not their frame's.
  for (const char* nombre : {"Option1", "Option2", "Option3"}) {
    EXPECT_EQ(opcion(nombre)->font(), QApplication::font()) << nombre;
  }

  const QColor azul(Qt::blue);
  for (QLabel* l : {etiquetaConTexto(QStringLiteral("Concurso")),
                    etiquetaConTexto(QStringLiteral("Edición")), control<QLabel>("Label9")}) {
    EXPECT_EQ(l->palette().color(QPalette::WindowText), azul) << l->text().toStdString();
  }
  EXPECT_NE(etiquetaConTexto(AvisoActualizacion)->palette().color(QPalette::WindowText), azul);
}

// What a screen reader is told of each control: its role and a name in Spanish;
// a box is named by the label that goes with it.
TEST_F(VentanaZelandraTest, CadaControlTieneNombreYPapelParaUnLectorDePantalla) {
  struct Caso {
    const char* control;
    QAccessible::Role papel;
    const char* nombre;
  };
  const Caso casos[] = {
      // Qt's role for a plain widget; the desktop tells its title as the window's.
      {"ZELANDRA", QAccessible::Client, "Configuración automática de concursos"},
      {"Concurso", QAccessible::EditableText, "Concurso"},
      {"Edicion", QAccessible::EditableText, "Edición"},
      {"Distrito", QAccessible::EditableText, "Distrito desde donde se sale"},
      {"Referencia", QAccessible::EditableText, "Mi MATRICULA en el concurso es:"},
      {"EstacionFija", QAccessible::RadioButton, "Ubicación Fija"},
      {"MismoDistrito", QAccessible::RadioButton, "Transportable en mismo distrito"},
      {"DistintoDistrito", QAccessible::RadioButton, "Transportable en otro distrito"},
      {"Option1", QAccessible::RadioButton, "CONCURSANTE"},
      {"Option2", QAccessible::RadioButton, "MIEMBRO O MIEMBRA DE LA ORVALIS"},
      {"Option3", QAccessible::RadioButton, "ESTACIÓN EH7KZU"},
      {"Aceptar", QAccessible::Button, "Aceptar y CONFIGURAR"},
      {"Imprimir", QAccessible::Button, "Imprimir NORMAS"},
      {"Cancelar", QAccessible::Button, "Cancelar y SALIR"},
  };
  auto accesible = [this](const char* nombre) {
    QWidget* w = nombre == QLatin1String("ZELANDRA") ? ventana_.get() : control<QWidget>(nombre);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* a = accesible(c.control);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.papel);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.nombre));
  }
  // The labels that go with the boxes, as Alt and a screen reader find them.
  EXPECT_EQ(control<QLabel>("Label9")->buddy(), caja("Referencia"));
  EXPECT_EQ(etiquetaConTexto(QStringLiteral("(EA1, EA2, EA3, etc...)"))->buddy(), caja("Distrito"));
  EXPECT_EQ(accesible("Distrito")->text(QAccessible::Description),
            QStringLiteral("(EA1, EA2, EA3, etc...)"));
  // The reference is named after the label as it reads now.
  pulsa(opcion("Option2"));
  EXPECT_EQ(accesible("Referencia")->text(QAccessible::Name),
            QStringLiteral("Mi CONTROL en el concurso es:"));

  // No control the user can reach is left without a name.
  for (QWidget* w : ventana_->findChildren<QWidget*>()) {
    if (!w->isVisible() || (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QLineEdit*>(w)))
      continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
        << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
}

TEST_F(VentanaZelandraTest, GeometriaEnPixelesA96PuntosPorPulgada) {
  if (ventana_->screen()->logicalDotsPerInch() != 96) GTEST_SKIP() << "pantalla a otra resolución";
  EXPECT_EQ(ventana_->size(), QSize(799, 578));  // 11985 x 8670 twips
  EXPECT_EQ(caja("Concurso")->geometry(), QRect(130, 12, 399, 24));
  EXPECT_EQ(caja("Edicion")->geometry(), QRect(610, 12, 97, 24));
  EXPECT_EQ(caja("Distrito")->geometry(), QRect(604, 22, 45, 22));
  EXPECT_EQ(caja("Referencia")->geometry(), QRect(246, 144, 83, 22));
  EXPECT_EQ(caja("Referencia")->parentWidget()->geometry(), QRect(2, 210, 797, 169));
  EXPECT_EQ(opcion("Option2")->geometry(), QRect(24, 86, 461, 23));
  EXPECT_EQ(boton("Aceptar")->geometry(), QRect(46, 520, 209, 33));
  EXPECT_EQ(boton("Cancelar")->geometry(), QRect(550, 518, 209, 33));
}

// On a screen too small for the window (a small one, or a large scale factor)
// the window fits the screen and its content scrolls: every control can still be
// reached and used. Where the window fits, nothing changes.
TEST_F(VentanaZelandraTest, EnUnaPantallaPequenaElContenidoSeDesplaza) {
  const QSize entera = ventana_->size();
  ventana_->ajustaA(QRect(QPoint(0, 0), ventana_->frameGeometry().size()));
  EXPECT_EQ(ventana_->size(), entera);
  EXPECT_EQ(ventana_->findChild<QScrollArea*>(), nullptr);

  const QRect pequena(0, 0, 640, 480);  // 1280 x 960 at twice the scale
  ventana_->ajustaA(pequena);
  QApplication::processEvents();
  EXPECT_LE(ventana_->frameGeometry().width(), pequena.width());
  EXPECT_LE(ventana_->frameGeometry().height(), pequena.height());
  auto* area = ventana_->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);

  std::vector<QWidget*> controles;
  for (const char* nombre : {"Concurso", "Edicion", "EstacionFija", "MismoDistrito",
                             "DistintoDistrito", "Distrito", "Option1", "Option2", "Option3",
                             "Label9", "Referencia", "Aceptar", "Imprimir", "Cancelar"}) {
    controles.push_back(control<QWidget>(nombre));
  }
  // The scroll bars reach every corner of the window's content.
  const QSize vista = area->viewport()->size();
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), qMax(0, entera.width() - vista.width()));
  EXPECT_EQ(area->verticalScrollBar()->maximum(), qMax(0, entera.height() - vista.height()));
  for (QWidget* w : controles) {
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisible());
    // Scrolled to the whole control (ensureWidgetVisible keeps a box's cursor only).
    const QPoint centro = w->mapTo(area->widget(), w->rect().center());
    area->ensureVisible(centro.x(), centro.y(), w->width() / 2 + 1, w->height() / 2 + 1);
    const QRect enVista(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(area->viewport()->rect().contains(enVista))
        << enVista.x() << "," << enVista.y() << " en " << vista.width() << "x" << vista.height();
  }

  // The keyboard reaches the last controls: Tab scrolls to them.
  QPushButton* cancelar = boton("Cancelar");
  area->ensureWidgetVisible(opcion("EstacionFija"));
  opcion("EstacionFija")->setFocus();
  for (int i = 0; i < 20 && QApplication::focusWidget() != cancelar; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), cancelar);
  const QRect enVista(cancelar->mapTo(area->viewport(), QPoint(0, 0)), cancelar->size());
  EXPECT_TRUE(area->viewport()->rect().contains(enVista));

  // The controls still work where they are now.
  pulsa(opcion("DistintoDistrito"));
  teclea(caja("Distrito"), QStringLiteral("ea2"));
  EXPECT_EQ(formulario_.estado().Distrito, QStringLiteral("EA2"));
  QTest::keyClick(caja("Distrito"), Qt::Key_Escape);
  EXPECT_FALSE(ventana_->isVisible());
  EXPECT_TRUE(formulario_.estado().cerrada);
}

// Nothing sticks out of its container and every caption fits its control, so the
// window shows no clipped text with the fonts the program asks for.
TEST_F(VentanaZelandraTest, CadaTextoCabeEnSuControl) {
  for (QWidget* w : ventana_->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow()) continue;
    const QString nombre = w->objectName().isEmpty()
                               ? QString::fromLatin1(w->metaObject()->className())
                               : w->objectName();
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << nombre.toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->wordWrap()) {
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->text().toStdString();
      } else {
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << l->text().toStdString();
        EXPECT_LE(l->fontMetrics().height(), l->height()) << l->text().toStdString();
      }
    } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w)) {
      EXPECT_LE(w->sizeHint().width(), w->width()) << nombre.toStdString();
    } else if (auto* m = qobject_cast<QGroupBox*>(w)) {
      EXPECT_LT(m->fontMetrics().horizontalAdvance(m->title()), m->width()) << nombre.toStdString();
    }
  }
}

struct Tecleo {
  const char* nombre;
  const char* caja;
  QString teclas;
  QString queda;
};

class TecleoTest : public VentanaZelandraTest, public ::testing::WithParamInterface<Tecleo> {};

TEST_P(TecleoTest, LoTecleadoPasaAMayusculasYAlNucleo) {
  const Tecleo& t = GetParam();
  QLineEdit* c = caja(t.caja);
  vacia(c);
  teclea(c, t.teclas);
  EXPECT_EQ(c->text(), t.queda);
  const EstadoVentana& e = formulario_.estado();
  EXPECT_EQ(QString::fromLatin1(t.caja) == QStringLiteral("Distrito") ? e.Distrito : e.Referencia,
            t.queda);
}

INSTANTIATE_TEST_SUITE_P(
    Cajas, TecleoTest,
    ::testing::Values(
        Tecleo{"DistritoEnMayusculas", "Distrito", QStringLiteral("ea2"), QStringLiteral("EA2")},
        Tecleo{"DistritoAcentosYSignos", "Distrito", QStringLiteral("ñá-9ü"),
               QStringLiteral("ÑÁ-9Ü")},
        Tecleo{"DistritoSinLimite", "Distrito", QStringLiteral("abcdefghijklmnop"),
               QStringLiteral("ABCDEFGHIJKLMNOP")},
        Tecleo{"ReferenciaCincoComoMucho", "Referencia", QStringLiteral("abcdefg"),
               QStringLiteral("ABCDE")},
        Tecleo{"ReferenciaEnie", "Referencia", QStringLiteral("ñu"), QStringLiteral("ÑU")}),
    [](const ::testing::TestParamInfo<Tecleo>& caso) { return std::string(caso.param.nombre); });

TEST_F(VentanaZelandraTest, LoPegadoNoSeConvierteYBorrarFunciona) {
  QLineEdit* distrito = caja("Distrito");
  QApplication::clipboard()->setText(QStringLiteral("ea3"));
  QTest::keyClick(distrito, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(distrito->text(), QStringLiteral("ea3"));
  EXPECT_EQ(formulario_.estado().Distrito, QStringLiteral("ea3"));

  QTest::keyClick(distrito, Qt::Key_Backspace);
  QTest::keyClicks(distrito, QStringLiteral("x"));
  EXPECT_EQ(distrito->text(), QStringLiteral("eaX"));
  EXPECT_EQ(formulario_.estado().Distrito, QStringLiteral("eaX"));
}

// Pasted text reaches the core as it is; a control character in it is refused at
// the click, before anything is written, and the box gets the focus.
TEST_F(VentanaZelandraTest, LoPegadoConCaracteresDeControlSeRechazaAlAceptar) {
  pulsa(opcion("DistintoDistrito"));
  QLineEdit* distrito = caja("Distrito");
  QApplication::clipboard()->setText(QStringLiteral("ea\t3"));
  QTest::keyClick(distrito, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(formulario_.estado().Distrito, QStringLiteral("ea\t3"));
  boton("Aceptar")->setFocus();

  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);

  ASSERT_EQ(mensajes_.mostrados().size(), 1u);
  EXPECT_TRUE(mensajes_.textos().first().contains(QStringLiteral("un carácter de control")))
      << mensajes_.textos().first().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), distrito);
  EXPECT_TRUE(boton("Aceptar")->isEnabled());
  const std::unique_ptr<engine::Database> base = bases_.abre(bases_.ficheros().FicheroConcursos);
  EXPECT_TRUE(base->OpenRecordset(QStringLiteral("Concursos"))->Eof());
}

TEST_F(VentanaZelandraTest, OpcionesDeParticipanteRestauranLaPropuesta) {
  QLineEdit* referencia = caja("Referencia");
  QLabel* label9 = control<QLabel>("Label9");

  pulsa(opcion("Option2"));
  EXPECT_TRUE(opcion("Option2")->isChecked());
  EXPECT_FALSE(opcion("Option1")->isChecked());
  EXPECT_EQ(referencia->text(), QStringLiteral("KZU"));
  EXPECT_EQ(label9->text(), QStringLiteral("Mi CONTROL en el concurso es:"));
  EXPECT_EQ(formulario_.estado().Categoria, QStringLiteral("ORVALIS"));

  // What the user typed gives way to the option's row.
  vacia(referencia);
  teclea(referencia, QStringLiteral("m"));
  pulsa(opcion("Option1"));
  EXPECT_TRUE(opcion("Option1")->isChecked());
  EXPECT_EQ(referencia->text(), QStringLiteral("BU"));
  EXPECT_EQ(formulario_.estado().Referencia, QStringLiteral("BU"));
  EXPECT_EQ(label9->text(), QStringLiteral("Mi MATRICULA en el concurso es:"));
  EXPECT_EQ(formulario_.estado().Categoria, QStringLiteral("CONCURSANTE"));
  EXPECT_EQ(formulario_.estado().datos[Entrada::TipoParticipante], QStringLiteral("1"));

  pulsa(opcion("Option3"));
  EXPECT_EQ(referencia->text(), QStringLiteral("KZU"));
  EXPECT_EQ(formulario_.estado().participante, Participante::EstacionClub);
}

TEST_F(VentanaZelandraTest, OpcionesDeUbicacionYElDistrito) {
  QLineEdit* distrito = caja("Distrito");
  pulsa(opcion("DistintoDistrito"));
  EXPECT_EQ(formulario_.estado().ubicacion, Ubicacion::DistintoDistrito);
  EXPECT_EQ(QApplication::focusWidget(), distrito);

  QTest::keyClicks(distrito, QStringLiteral("ea4"));
  pulsa(opcion("MismoDistrito"));
  EXPECT_EQ(distrito->text(), QString());
  EXPECT_EQ(formulario_.estado().Distrito, QString());

  // The focus request was carried out once: a later click leaves the cursor alone.
  pulsa(opcion("DistintoDistrito"));
  QTest::keyClicks(distrito, QStringLiteral("ea5"));
  caja("Referencia")->setFocus();
  pulsa(opcion("Option2"));
  EXPECT_NE(QApplication::focusWidget(), distrito);
  EXPECT_EQ(distrito->text(), QStringLiteral("EA5"));

  pulsa(opcion("EstacionFija"));
  EXPECT_TRUE(opcion("EstacionFija")->isChecked());
  EXPECT_EQ(distrito->text(), QString());
}

TEST_F(VentanaZelandraTest, CancelarCierraLaVentana) {
  QTest::mouseClick(boton("Cancelar"), Qt::LeftButton);
  EXPECT_FALSE(ventana_->isVisible());
  EXPECT_TRUE(formulario_.estado().cerrada);
  EXPECT_FALSE(ventana_->terminadaPorError());
  EXPECT_TRUE(mensajes_.mostrados().empty());
}

TEST_F(VentanaZelandraTest, AceptarConfiguraYSoloQuedaCancelar) {
  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);
  EXPECT_EQ(mensajes_.textos(), QStringList{QStringLiteral("El concurso ha sido configurado")});
  EXPECT_FALSE(boton("Aceptar")->isEnabled());
  EXPECT_TRUE(boton("Cancelar")->isEnabled());
  EXPECT_TRUE(boton("Imprimir")->isEnabled());
  EXPECT_TRUE(ventana_->isVisible());
}

TEST_F(VentanaZelandraTest, AceptarSinReferenciaPideLaReferencia) {
  QLineEdit* referencia = caja("Referencia");
  vacia(referencia);
  boton("Aceptar")->setFocus();
  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);
  ASSERT_EQ(mensajes_.mostrados().size(), 1u);
  EXPECT_EQ(QApplication::focusWidget(), referencia);
  EXPECT_TRUE(boton("Aceptar")->isEnabled());
  EXPECT_TRUE(ventana_->isVisible());
}

// A click that a database error stops before anything is stored gives the window
// back: the error is told, nothing has changed, both buttons are available and
// what the user typed is still there, so the click can be tried again.
struct FalloAlAceptar {
  const char* nombre;
  QString dice;    // part of the error's text
  bool reintento;  // the same click works the second time
};

void PrintTo(const FalloAlAceptar& caso, std::ostream* os) {
  *os << caso.nombre;
}

class FalloAlAceptarTest : public VentanaZelandraTest,
                           public ::testing::WithParamInterface<FalloAlAceptar> {};

TEST_P(FalloAlAceptarTest, SeDiceYLaVentanaVuelveConLoEscrito) {
  const FalloAlAceptar& caso = GetParam();
  const QStringList ficheros{bases_.ficheros().FicheroConcursos, bases_.ficheros().FicheroLibro};
  if (caso.nombre == std::string("ControlConcursosSinFila")) {
    // ControlConcursos loses its row behind the window's back: numbering the new
    // contest fails inside the click.
    bases_.abre(bases_.ficheros().FicheroConcursos)
        ->DeleteRows(engine::Query{QStringLiteral("ControlConcursos"), {}});
  } else {
    // Another program holds the contest database when the click writes its
    // third change.
    fallos_.fallaEn(fallos_.operaciones() + 3);
  }
  const QString antes = testing::volcado(bases_.motor(), ficheros);
  pulsa(opcion("DistintoDistrito"));
  teclea(caja("Distrito"), QStringLiteral("ea2"));
  vacia(caja("Referencia"));
  teclea(caja("Referencia"), QStringLiteral("zz"));

  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);

  ASSERT_EQ(mensajes_.mostrados().size(), 1u);
  const Mensaje& error = mensajes_.mostrados().front();
  EXPECT_EQ(error.icono, Icono::Stop);
  EXPECT_EQ(error.botones, Botones::Aceptar);
  EXPECT_TRUE(error.texto.contains(caso.dice)) << error.texto.toStdString();
  EXPECT_TRUE(ventana_->isVisible());
  EXPECT_FALSE(ventana_->terminadaPorError());
  EXPECT_FALSE(formulario_.estado().cerrada);
  EXPECT_TRUE(boton("Aceptar")->isEnabled());
  EXPECT_TRUE(boton("Cancelar")->isEnabled());
  EXPECT_EQ(caja("Distrito")->text(), QStringLiteral("EA2"));
  EXPECT_EQ(caja("Referencia")->text(), QStringLiteral("ZZ"));
  EXPECT_TRUE(opcion("DistintoDistrito")->isChecked());
  EXPECT_EQ(testing::volcado(bases_.motor(), ficheros), antes);

  if (!caso.reintento) return;
  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);
  ASSERT_EQ(mensajes_.mostrados().size(), 2u);
  EXPECT_EQ(mensajes_.mostrados().back().texto, QStringLiteral("El concurso ha sido configurado"));
  EXPECT_FALSE(boton("Aceptar")->isEnabled());
  EXPECT_NE(testing::volcado(bases_.motor(), ficheros), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Fallos, FalloAlAceptarTest,
    ::testing::Values(FalloAlAceptar{"ControlConcursosSinFila", QStringLiteral("ControlConcursos"),
                                     false},
                      FalloAlAceptar{"BaseBloqueada", QStringLiteral("Concurso.Mdb"), true}),
    [](const ::testing::TestParamInfo<FalloAlAceptar>& caso) {
      return std::string(caso.param.nombre);
    });

// A district longer than its field is refused before anything is written.
TEST_F(VentanaZelandraTest, UnDistritoMasLargoQueSuCampoSeRechazaAntesDeEscribir) {
  const long escrituras = fallos_.operaciones();
  pulsa(opcion("DistintoDistrito"));
  teclea(caja("Distrito"), QString(60, QLatin1Char('e')));

  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);

  ASSERT_EQ(mensajes_.mostrados().size(), 1u);
  EXPECT_TRUE(
      mensajes_.mostrados().front().texto.endsWith(QStringLiteral("No se ha configurado nada.")))
      << mensajes_.mostrados().front().texto.toStdString();
  EXPECT_EQ(fallos_.operaciones(), escrituras);
  EXPECT_EQ(QApplication::focusWidget(), caja("Distrito"));
  EXPECT_TRUE(boton("Aceptar")->isEnabled());
  EXPECT_TRUE(boton("Cancelar")->isEnabled());
  EXPECT_TRUE(ventana_->isVisible());
}

// The colour most of a box's inside is painted in, and the one that stands out
// most from it: its background and its text.
std::pair<QColor, QColor> fondoYTexto(QWidget* w) {
  // The frame is left out: only what lies inside it.
  const QImage imagen =
      w->grab(w->rect().adjusted(3, 3, -3, -3)).toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> cuenta;
  for (int y = 0; y < imagen.height(); ++y) {
    for (int x = 0; x < imagen.width(); ++x) ++cuenta[imagen.pixel(x, y)];
  }
  QRgb fondo = 0;
  for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) {
    if (it.value() > cuenta.value(fondo)) fondo = it.key();
  }
  QColor texto(fondo);
  for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) {
    if (contraste(QColor(it.key()), QColor(fondo)) > contraste(texto, QColor(fondo))) {
      texto = QColor(it.key());
    }
  }
  return {QColor(fondo), texto};
}

TEST(ContrasteTest, ComoLoDefineWcag) {
  struct Caso {
    QColor uno, otro;
    double razon;
  };
  const Caso casos[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},
      {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},                 // just short of 4.5
      {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},                 // just enough
      {QColor(0xbe, 0xbe, 0xbe), QColor(0xef, 0xef, 0xef), 1.62},  // grey on grey
      {Qt::blue, Qt::blue, 1.0},
  };
  for (const Caso& c : casos) {
    EXPECT_NEAR(contraste(c.uno, c.otro), c.razon, 0.01)
        << c.uno.name().toStdString() << " " << c.otro.name().toStdString();
  }
}

// The palettes a desktop may give the window: Qt's own, and a dark theme that
// arrives while the window is open.
enum class Tema { DelEstilo, Oscuro };

QPalette paletaOscura() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x5a, 0x5a, 0x5a));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x5a, 0x5a, 0x5a));
  p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x30, 0x30, 0x30));
  return p;
}

class LegibleTest : public VentanaZelandraTest, public ::testing::WithParamInterface<Tema> {
 protected:
  void TearDown() override { QApplication::setPalette(anterior_); }
  const QPalette anterior_ = QApplication::palette();
};

TEST_P(LegibleTest, ConcursoYEdicionSeLeenSinPoderseUsar) {
  if (GetParam() == Tema::Oscuro) QApplication::setPalette(paletaOscura());
  QApplication::processEvents();  // the new palette reaches the window
  EXPECT_EQ(ventana_->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  const QColor textoNormal = ventana_->palette().color(QPalette::Active, QPalette::Text);

  for (const char* nombre : {"Concurso", "Edicion"}) {
    SCOPED_TRACE(nombre);
    QLineEdit* c = caja(nombre);
    const QString antes = c->text();
    ASSERT_FALSE(antes.isEmpty());

    // Unavailable: no focus, no typing.
    EXPECT_FALSE(c->isEnabled());
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), c);
    QTest::keyClicks(c, QStringLiteral("x"));
    EXPECT_EQ(c->text(), antes);

    // Its text in the palette's normal text colour, on a background it stands out from.
    const QPalette& paleta = c->palette();
    EXPECT_EQ(paleta.color(QPalette::Disabled, QPalette::Text), textoNormal);
    EXPECT_GE(contraste(paleta.color(QPalette::Disabled, QPalette::Text),
                        paleta.color(QPalette::Disabled, QPalette::Base)),
              ContrasteMinimo);
    // And so it is drawn.
    const auto [fondo, texto] = fondoYTexto(c);
    EXPECT_GE(contraste(texto, fondo), ContrasteMinimo)
        << texto.name().toStdString() << " sobre " << fondo.name().toStdString();
  }
}

// The captions the window writes in blue stay blue, and readable on the window's
// background: pure blue on a light desktop, a lighter one on a dark desktop.
TEST_P(LegibleTest, LosRotulosAzulesSeLeenSobreElFondo) {
  if (GetParam() == Tema::Oscuro) QApplication::setPalette(paletaOscura());
  QApplication::processEvents();  // the new palette reaches the window
  const QColor fondo = ventana_->palette().color(QPalette::Window);
  EXPECT_EQ(fondo, QApplication::palette().color(QPalette::Window));
  for (QLabel* l : {etiquetaConTexto(QStringLiteral("Concurso")),
                    etiquetaConTexto(QStringLiteral("Edición")), control<QLabel>("Label9")}) {
    ASSERT_NE(l, nullptr);
    SCOPED_TRACE(l->text().toStdString());
    const QColor azul = l->palette().color(QPalette::WindowText);
    EXPECT_GE(contraste(azul, fondo), ContrasteMinimo)
        << azul.name().toStdString() << " sobre " << fondo.name().toStdString();
    EXPECT_EQ(azul.hue(), 240) << azul.name().toStdString();
    EXPECT_GT(azul.saturation(), 0) << azul.name().toStdString();
    if (GetParam() == Tema::DelEstilo) {
      EXPECT_EQ(azul, QColor(Qt::blue));
    }
    // And so it is drawn.
    const auto [fondoPintado, texto] = fondoYTexto(l);
    EXPECT_GE(contraste(texto, fondoPintado), ContrasteMinimo)
        << texto.name().toStdString() << " sobre " << fondoPintado.name().toStdString();
  }
}

TEST(AzulLegibleTest, ElAzulPuroDondeSeLeeYSiNoElAzulMasCercanoQueSeLee) {
  struct Caso {
    QColor fondo;
    bool puro;
  };
  const Caso casos[] = {
      {Qt::white, true},
      {QColor(0xef, 0xef, 0xef), true},  // Qt's own light grey
      {QColor(0x2b, 0x2b, 0x2b), false},
      {Qt::black, false},
      {QColor(0x00, 0x00, 0x80), false},  // navy: blue on blue
      {QColor(0x80, 0x80, 0x80), false},  // mid grey: neither end is far
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fondo.name().toStdString());
    const QColor azul = azulLegible(c.fondo);
    EXPECT_GE(contraste(azul, c.fondo), ContrasteMinimo) << azul.name().toStdString();
    EXPECT_EQ(azul == QColor(Qt::blue), c.puro) << azul.name().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Temas, LegibleTest, ::testing::Values(Tema::DelEstilo, Tema::Oscuro),
                         [](const ::testing::TestParamInfo<Tema>& tema) {
                           return std::string(tema.param == Tema::Oscuro ? "Oscuro" : "DelEstilo");
                         });

// What a key does in the window.
enum class Efecto { Configura, Cierra, AbreElDialogoDeImprimir, Nada };

struct Tecla {
  const char* nombre;
  bool configuradoAntes;  // "Aceptar y CONFIGURAR" was clicked first (only Cancelar left)
  const char* foco;       // the control that has the focus
  Qt::Key tecla;
  Qt::KeyboardModifiers modificadores;
  Efecto efecto;
};

class TeclasTest : public VentanaZelandraTest, public ::testing::WithParamInterface<Tecla> {};

TEST_P(TeclasTest, LaTeclaHaceLoQueElBoton) {
  const Tecla& t = GetParam();
  if (t.efecto == Efecto::AbreElDialogoDeImprimir && !QPrinterInfo::defaultPrinter().isNull())
    GTEST_SKIP() << "hay una impresora predeterminada: se imprimiría en ella";
  if (t.configuradoAntes) {
    QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);
    ASSERT_EQ(mensajes_.textos(), QStringList{QStringLiteral("El concurso ha sido configurado")});
    mensajes_.olvida();
  }
  QWidget* foco = ventana_->findChild<QWidget*>(QString::fromLatin1(t.foco));
  ASSERT_NE(foco, nullptr);
  foco->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), foco);

  // The print dialog, if it opens, is seen and cancelled.
  bool dialogo = false;
  QTimer vigia;
  vigia.setInterval(10);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      dialogo = true;
      d->reject();
    }
  });
  vigia.start();
  QTest::keyClick(foco, t.tecla, t.modificadores);
  // A shortcut presses its button the way the user sees it pressed: a moment later.
  (void)QTest::qWaitFor(
      [&] { return !mensajes_.mostrados().empty() || !ventana_->isVisible() || dialogo; }, 500);
  vigia.stop();

  const bool configurado = !mensajes_.mostrados().empty();
  EXPECT_EQ(configurado, t.efecto == Efecto::Configura);
  if (configurado) {
    EXPECT_EQ(mensajes_.textos(), QStringList{QStringLiteral("El concurso ha sido configurado")});
  }
  EXPECT_EQ(ventana_->isVisible(), t.efecto != Efecto::Cierra);
  EXPECT_EQ(formulario_.estado().cerrada, t.efecto == Efecto::Cierra);
  EXPECT_EQ(dialogo, t.efecto == Efecto::AbreElDialogoDeImprimir);
  EXPECT_FALSE(ventana_->terminadaPorError());
}

INSTANTIATE_TEST_SUITE_P(
    Teclado, TeclasTest,
    ::testing::Values(
        Tecla{"IntroEnAceptar", false, "Aceptar", Qt::Key_Return, Qt::NoModifier,
              Efecto::Configura},
        Tecla{"IntroDelTecladoNumericoEnCancelar", false, "Cancelar", Qt::Key_Enter,
              Qt::KeypadModifier, Efecto::Cierra},
        Tecla{"IntroEnImprimir", false, "Imprimir", Qt::Key_Return, Qt::NoModifier,
              Efecto::AbreElDialogoDeImprimir},
        // Return in a box is typing, not a click of some button.
        Tecla{"IntroEnDistritoNoPulsaNada", false, "Distrito", Qt::Key_Return, Qt::NoModifier,
              Efecto::Nada},
        Tecla{"AltAConfiguraDesdeUnaCaja", false, "Referencia", Qt::Key_A, Qt::AltModifier,
              Efecto::Configura},
        Tecla{"AltIImprime", false, "Distrito", Qt::Key_I, Qt::AltModifier,
              Efecto::AbreElDialogoDeImprimir},
        Tecla{"AltCCierra", false, "EstacionFija", Qt::Key_C, Qt::AltModifier, Efecto::Cierra},
        Tecla{"EscapeCierra", false, "Distrito", Qt::Key_Escape, Qt::NoModifier, Efecto::Cierra},
        Tecla{"EscapeDesdeUnaOpcionCierra", false, "Option2", Qt::Key_Escape, Qt::NoModifier,
              Efecto::Cierra},
        Tecla{"EscapeTrasConfigurarCierra", true, "Imprimir", Qt::Key_Escape, Qt::NoModifier,
              Efecto::Cierra},
        // Configured once, Aceptar stays unavailable: its shortcut does nothing.
        Tecla{"AltATrasConfigurarNoHaceNada", true, "Cancelar", Qt::Key_A, Qt::AltModifier,
              Efecto::Nada}),
    [](const ::testing::TestParamInfo<Tecla>& caso) { return std::string(caso.param.nombre); });

// The same contest and edition were configured before the window started: a
// click on Aceptar asks whether to replace it, and then to confirm.
struct Sustitucion {
  const char* nombre;
  std::vector<Respuesta> respuestas;
  QStringList cajas;  // what the user reads, box by box
  bool aceptarDespues, cancelarDespues;
};

class SustituirTest : public VentanaZelandraTest,
                      public ::testing::WithParamInterface<Sustitucion> {
 protected:
  void SetUp() override {
    MensajesGuion guion;
    configuration::Formulario antes(bases_.motor(), guion, QDate(2025, 12, 31));
    ASSERT_TRUE(antes.Form_Load());
    ASSERT_EQ(antes.Aceptar_Click(), ResultadoAceptar::Configurado);
    antes.Cancelar_Click();
    VentanaZelandraTest::SetUp();
  }
};

// The buttons the click made unavailable look unavailable while each box waits;
// Escape, which reaches the window then, does not close it behind the question.
TEST_P(SustituirTest, MientrasEsperaUnaCajaLosBotonesSeVenNoDisponibles) {
  const Sustitucion& c = GetParam();
  struct Visto {
    QString texto;
    bool aceptar, cancelar;
  };
  std::vector<Visto> vistos;
  testigo_.alMostrar = [&](const Mensaje& m) {
    vistos.push_back({m.texto, boton("Aceptar")->isEnabled(), boton("Cancelar")->isEnabled()});
    QTest::keyClick(ventana_.get(), Qt::Key_Escape);
  };
  for (const Respuesta r : c.respuestas) mensajes_.responde({r});

  QTest::mouseClick(boton("Aceptar"), Qt::LeftButton);

  QStringList textos;
  for (const Visto& v : vistos) {
    textos.append(v.texto);
    EXPECT_FALSE(v.aceptar) << v.texto.toStdString();
    EXPECT_FALSE(v.cancelar) << v.texto.toStdString();
  }
  EXPECT_EQ(textos, c.cajas);
  EXPECT_TRUE(ventana_->isVisible());
  EXPECT_FALSE(formulario_.estado().cerrada);
  EXPECT_EQ(boton("Aceptar")->isEnabled(), c.aceptarDespues);
  EXPECT_EQ(boton("Cancelar")->isEnabled(), c.cancelarDespues);
}

const QString Sustituir = QStringLiteral(
    " Ya hay configurado un concurso con el mismo nombre e edición ¿Quiere sustituirlo por esta "
    "nueva configuración?");
const QString Confirmar = QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO");

INSTANTIATE_TEST_SUITE_P(
    Respuestas, SustituirTest,
    ::testing::Values(
        Sustitucion{"SiYSi",
                    {Respuesta::Si, Respuesta::Si},
                    {Sustituir, Confirmar, QStringLiteral("El concurso ha sido configurado")},
                    false,
                    true},
        // The confirmation refused: the window waits again with both buttons.
        Sustitucion{"SiYNo", {Respuesta::Si, Respuesta::No}, {Sustituir, Confirmar}, true, true}),
    [](const ::testing::TestParamInfo<Sustitucion>& caso) {
      return std::string(caso.param.nombre);
    });

// The window is printed as text and lines, across the page's printable width:
// its texts can be read off the PDF, and they are where the window has them.
TEST_F(VentanaZelandraTest, ImprimeUnaPaginaConElTextoDeLaVentana) {
  testing::CarpetaTemporal carpeta;
  const QString fichero = carpeta.fichero(QStringLiteral("normas.pdf"));
  pulsa(opcion("Option2"));

  ASSERT_TRUE(ventana_->imprimeEnPdf(fichero));

  QFile pdf(fichero);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(cuentaPaginas(pdf.readAll()), 1);
  const PaginaLeida pagina = leePdf(fichero);
  const QString texto = pagina.texto();
  // The rules, and the window's current content with them.
  for (const QString& escrito :
       {QStringLiteral("NORMAS para la introducción de contactos"),
        QStringLiteral(".- Las LISTAS se enviarán preferentemente en FORMATO CABRILLO aunque están "
                       "permitidas en papel FORMATO IMPRESOS URE"),
        QStringLiteral("Mi CONTROL en el concurso es: KZU"), QStringLiteral("ZELANDRA 2025"),
        QStringLiteral("Aceptar y CONFIGURAR")}) {
    EXPECT_TRUE(texto.contains(escrito)) << escrito.toStdString() << " en:\n"
                                         << texto.toStdString();
  }
  // From the caption "Concurso", near the left edge, to the button on the right,
  // near the right edge; from the top of the page down to the buttons.
  const QRectF extension = pagina.extension();
  ASSERT_FALSE(pagina.medida.isEmpty());
  EXPECT_LT(extension.left(), pagina.medida.width() * 0.25);
  EXPECT_GT(extension.right(), pagina.medida.width() * 0.75);
  EXPECT_LT(extension.top(), pagina.medida.height() * 0.15);
  EXPECT_NEAR(extension.width() / extension.bottom(),
              double(ventana_->width()) / ventana_->height(), 0.35);
  EXPECT_TRUE(mensajes_.mostrados().empty());
  EXPECT_TRUE(ventana_->isVisible());
}

TEST_F(VentanaZelandraTest, UnFalloAlImprimirSeDiceYLaVentanaSigue) {
  testing::CarpetaTemporal carpeta;
  const QString fichero = carpeta.fichero(QStringLiteral("no-existe/normas.pdf"));

  EXPECT_FALSE(ventana_->imprimeEnPdf(fichero));

  ASSERT_EQ(mensajes_.mostrados().size(), 1u);
  EXPECT_EQ(mensajes_.mostrados().front().icono, Icono::Stop);
  EXPECT_TRUE(mensajes_.mostrados().front().texto.contains(fichero));
  EXPECT_TRUE(
      mensajes_.mostrados().front().texto.startsWith(QStringLiteral("No se ha podido imprimir")));
  EXPECT_TRUE(ventana_->isVisible());
  EXPECT_FALSE(ventana_->terminadaPorError());
  EXPECT_FALSE(QFile::exists(fichero));
}

// Where no default printer is configured, Imprimir opens the print dialog, whose
// one choice without printers is a PDF file.
class ImprimirConDialogoTest : public VentanaZelandraTest {
 protected:
  void SetUp() override {
    if (!QPrinterInfo::defaultPrinter().isNull())
      GTEST_SKIP() << "hay una impresora predeterminada";
    VentanaZelandraTest::SetUp();
  }

  // Clicks Imprimir; `responde` gets the dialog once it is open.
  bool pulsaImprimir(const std::function<void(QPrintDialog&)>& responde) {
    bool abierto = false;
    int esperas = 0;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (dialogo && !abierto) {
        abierto = true;
        responde(*dialogo);
      } else if (++esperas > 500 && QApplication::activeModalWidget()) {
        ADD_FAILURE() << "una ventana modal no se cerró";
        QApplication::activeModalWidget()->close();
      }
    });
    vigia.start();
    QTest::mouseClick(boton("Imprimir"), Qt::LeftButton);
    return abierto;
  }

  testing::CarpetaTemporal carpeta_;
};

TEST_F(ImprimirConDialogoTest, DialogoCanceladoNoImprimeNada) {
  EXPECT_TRUE(pulsaImprimir([&](QPrintDialog& dialogo) {
    auto* nombre = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(nombre, nullptr);
    nombre->setText(carpeta_.fichero(QStringLiteral("normas.pdf")));
    dialogo.reject();
  }));
  EXPECT_TRUE(QDir(carpeta_.ruta()).isEmpty());
  EXPECT_TRUE(mensajes_.mostrados().empty());
  EXPECT_TRUE(ventana_->isVisible());
}

TEST_F(ImprimirConDialogoTest, DialogoAceptadoImprimeUnaPaginaEnPdf) {
  const QString destino = carpeta_.fichero(QStringLiteral("normas.pdf"));
  EXPECT_TRUE(pulsaImprimir([&](QPrintDialog& dialogo) {
    // The user types the file's name into the dialog's field for it.
    auto* nombre = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(nombre, nullptr);
    nombre->setText(destino);
    dialogo.accept();
  }));
  const QStringList ficheros = QDir(carpeta_.ruta()).entryList(QDir::Files);
  ASSERT_EQ(ficheros, QStringList{QStringLiteral("normas.pdf")});
  QFile pdf(carpeta_.fichero(ficheros.front()));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray contenido = pdf.readAll();
  EXPECT_EQ(cuentaPaginas(contenido), 1);
  EXPECT_TRUE(leePdf(pdf.fileName())
                  .texto()
                  .contains(QStringLiteral("NORMAS para la introducción de contactos")));
  EXPECT_TRUE(mensajes_.mostrados().empty());
}

// The dialog speaks Spanish with Qt's translations, and proposes a PDF named after
// the contest where the databases are, not in the home folder.
TEST_F(ImprimirConDialogoTest, DialogoEnEspanolConElPdfEnLaCarpetaDeTrabajo) {
  const auto traducciones = instalaTraduccionesDeQt(QLocale(QLocale::Spanish, QLocale::Spain));
  ASSERT_NE(traducciones, nullptr) << "faltan las traducciones de Qt (qt6-translations-l10n)";
  // Without a folder of its own, the current one: where the program looks for the databases.
  EXPECT_EQ(ventana_->ficheroPdf(),
            QDir::current().absoluteFilePath(QStringLiteral("ZELANDRA.pdf")));
  ventana_->ponCarpetaDeTrabajo(carpeta_.ruta());
  const QString propuesto = QDir(carpeta_.ruta()).absoluteFilePath(QStringLiteral("ZELANDRA.pdf"));

  EXPECT_TRUE(pulsaImprimir([&](QPrintDialog& dialogo) {
    auto* nombre = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(nombre, nullptr);
    EXPECT_EQ(nombre->text(), propuesto);
    EXPECT_TRUE(nombre->isEnabled());  // printing to that file is the choice made

    // None of the dialog's texts is left in English.
    QStringList textos;
    for (const QAbstractButton* b : dialogo.findChildren<QAbstractButton*>())
      textos.append(comoSeLee(b->text()));
    for (const QLabel* l : dialogo.findChildren<QLabel*>()) textos.append(comoSeLee(l->text()));
    for (const QGroupBox* m : dialogo.findChildren<QGroupBox*>()) textos.append(m->title());
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(u'|').toStdString();
    for (const char* ingles : {"OK", "Cancel", "Print", "Options >>", "Printer",
                               "Output file:", "Properties", "Copies", "Options"}) {
      EXPECT_FALSE(textos.contains(QString::fromLatin1(ingles)))
          << ingles << " en: " << textos.join(u'|').toStdString();
    }
    dialogo.accept();
  }));

  EXPECT_EQ(QDir(carpeta_.ruta()).entryList(QDir::Files),
            QStringList{QStringLiteral("ZELANDRA.pdf")});
  QFile pdf(propuesto);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_EQ(cuentaPaginas(pdf.readAll()), 1);
  EXPECT_TRUE(mensajes_.mostrados().empty());
}

}  // namespace
}  // namespace zelandra::window
