// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"
#include "impresion_qstring.h"
#include "support/acceso_prueba.h"
#include "support/bases_prueba.h"
#include "support/mensajes_guion.h"
#include "tesmora/muestras.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelandra::configuration {
namespace {

using testing::BasesPrueba;
using testing::Motor;

// The window as the user first sees it; by default on a base station in BURGOS,
// whose registration code is "BU".
class Entradas : public ::testing::Test {
 protected:
  // The options are built by a static function because no member exists yet when `bases` is
  // initialised.
  explicit Entradas(const QString& provincia = QStringLiteral("BURGOS"))
      : bases(Motor::Memoria, opcionesCon(provincia)) {}

  void SetUp() override {
    // A failed load ends SetUp here, and the test body is then not run on a half-loaded form.
    ASSERT_TRUE(formulario.Form_Load());
    formulario.Form_Activate();
  }

  static tesmora::OpcionesMuestra opcionesCon(const QString& provincia) {
    tesmora::OpcionesMuestra opciones;
    opciones.Provincia = provincia;
    return opciones;
  }

  // The declaration order is also the construction order: the form needs the engine of `bases` and
  // the messages, and `e` refers to state inside the form.
  BasesPrueba bases;
  testing::MensajesGuion mensajes;
  Formulario formulario{bases.motor(), mensajes, QDate(2025, 6, 15)};
  EstadoVentana& e = AccesoDePrueba::estado(formulario);
};

// A base station whose province has no registration code.
class EntradasSinMatricula : public Entradas {
 protected:
  // Only the province differs; the form is still loaded and activated by the inherited SetUp.
  EntradasSinMatricula() : Entradas(QString()) {}
};

using Clic = void (Formulario::*)();

// The clicks are member function pointers, run from first to last on the same form. The other
// fields are what the window must show after the last click; texts are UTF-8 and are converted
// before comparing, since some have accents.
struct CasoParticipante {
  const char* nombre;
  std::vector<Clic> clics;
  Participante seleccionada;
  const char* Label9;
  const char* Referencia;
  const char* Categoria;
  const char* tipo;  // DatosConcurso entry 79
};

// The sequences of two clicks show that nothing of the first one survives. After Option2 and then
// Option1, for example, the reference must go from KZU back to BU, and the type from 3 back to 1.
TEST_F(Entradas, LaUltimaOpcionDeParticipantePulsadaFijaEtiquetaReferenciaCategoriaYTipo) {
  const char* const matricula = "Mi MATRICULA en el concurso es:";
  const char* const control = "Mi CONTROL en el concurso es:";
  const CasoParticipante casos[] = {
      {"Option2",
       {&Formulario::Option2_Click},
       Participante::Miembro,
       control,
       "KZU",
       "ORVALIS",
       "3"},
      {"Option3",
       {&Formulario::Option3_Click},
       Participante::EstacionClub,
       control,
       "KZU",
       "ESTACIÓN EH7KZU",
       "5"},
      {"Option2, Option1",
       {&Formulario::Option2_Click, &Formulario::Option1_Click},
       Participante::Concursante,
       matricula,
       "BU",
       "CONCURSANTE",
       "1"},
      {"Option3, Option1",
       {&Formulario::Option3_Click, &Formulario::Option1_Click},
       Participante::Concursante,
       matricula,
       "BU",
       "CONCURSANTE",
       "1"},
      {"Option2, Option3",
       {&Formulario::Option2_Click, &Formulario::Option3_Click},
       Participante::EstacionClub,
       control,
       "KZU",
       "ESTACIÓN EH7KZU",
       "5"},
      {"Option3, Option2",
       {&Formulario::Option3_Click, &Formulario::Option2_Click},
       Participante::Miembro,
       control,
       "KZU",
       "ORVALIS",
       "3"},
      {"Option1 twice",
       {&Formulario::Option1_Click, &Formulario::Option1_Click},
       Participante::Concursante,
       matricula,
       "BU",
       "CONCURSANTE",
       "1"},
  };
  for (const CasoParticipante& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Whatever the user had typed, and whatever an earlier case left, gives way.
    e.Label9 = e.Categoria = QStringLiteral("?");
    // Typing adds to what the box already holds: after a case that ended in KZU this gives KZUXY,
    // just the five characters that fit. The click has to replace that whole text.
    formulario.Teclea(Caja::Referencia, QStringLiteral("xy"));
    e.datos[Entrada::TipoParticipante] = QStringLiteral("?");

    // Each pointer is called on the fixture's form, so the state left by one click is the input of
    // the next.
    for (Clic clic : c.clics) (formulario.*clic)();
    EXPECT_EQ(e.participante, c.seleccionada);
    EXPECT_EQ(e.Label9, QString::fromUtf8(c.Label9));
    EXPECT_EQ(e.Referencia, QString::fromUtf8(c.Referencia));
    EXPECT_EQ(e.Categoria, QString::fromUtf8(c.Categoria));
    EXPECT_EQ(e.datos[Entrada::TipoParticipante], QString::fromUtf8(c.tipo));
  }
}

// With no registration code to offer, Option1 must empty the reference and not leave the KZU that
// Option3 put there.
TEST_F(EntradasSinMatricula, VolverAOption1DejaReferenciaVacia) {
  EXPECT_EQ(e.Referencia, "");
  formulario.Option3_Click();
  EXPECT_EQ(e.Referencia, "KZU");
  formulario.Option1_Click();
  EXPECT_EQ(e.Referencia, "");
  EXPECT_EQ(e.Label9, "Mi MATRICULA en el concurso es:");
}

// `foco` is the control that must have the focus after the last click, whether a click moved it or
// left it alone.
struct CasoUbicacion {
  const char* nombre;
  std::vector<Clic> clics;
  Ubicacion seleccionada;
  const char* Distrito;
  Control foco;
};

// Only DistintoDistrito keeps the typed district, and it takes the focus there. MismoDistrito
// empties the box but leaves the focus where it was, so it ends on EstacionFija when clicked alone
// and on Distrito when clicked after DistintoDistrito.
TEST_F(Entradas, LasOpcionesDeUbicacionVacianOEnfocanElDistrito) {
  const CasoUbicacion casos[] = {
      {"DistintoDistrito",
       {&Formulario::DistintoDistrito_Click},
       Ubicacion::DistintoDistrito,
       "EA2",
       Control::Distrito},
      {"EstacionFija",
       {&Formulario::EstacionFija_Click},
       Ubicacion::EstacionFija,
       "",
       Control::EstacionFija},
      {"MismoDistrito",
       {&Formulario::MismoDistrito_Click},
       Ubicacion::MismoDistrito,
       "",
       Control::EstacionFija},
      // An emptied district is not brought back.
      {"DistintoDistrito, EstacionFija, DistintoDistrito",
       {&Formulario::DistintoDistrito_Click, &Formulario::EstacionFija_Click,
        &Formulario::DistintoDistrito_Click},
       Ubicacion::DistintoDistrito,
       "",
       Control::Distrito},
      {"DistintoDistrito, MismoDistrito",
       {&Formulario::DistintoDistrito_Click, &Formulario::MismoDistrito_Click},
       Ubicacion::MismoDistrito,
       "",
       Control::Distrito},
  };
  for (const CasoUbicacion& c : casos) {
    SCOPED_TRACE(c.nombre);
    e.Distrito.clear();
    // An earlier case may have left the focus on the district, so each case starts from a known
    // control and from an empty district, into which "ea2" is then typed.
    e.foco = Control::EstacionFija;
    formulario.Teclea(Caja::Distrito, QStringLiteral("ea2"));
    for (Clic clic : c.clics) (formulario.*clic)();
    EXPECT_EQ(e.ubicacion, c.seleccionada);
    EXPECT_EQ(e.Distrito, QString::fromUtf8(c.Distrito));
    EXPECT_EQ(e.foco, c.foco);
  }
}

// Keys without a capital come back unchanged. That includes the backspace, which Teclea has to
// recognise in order to delete.
TEST(KeyPress, DaLaMayusculaDeLaTecla) {
  struct Caso {
    char16_t tecla;
    char16_t esperada;
  };
  const Caso casos[] = {
      {u'a', u'A'}, {u'z', u'Z'}, {u'A', u'A'},   {u'á', u'Á'}, {u'é', u'É'},
      {u'ñ', u'Ñ'}, {u'ü', u'Ü'}, {u'ç', u'Ç'},   {u'1', u'1'}, {u'/', u'/'},
      {u'-', u'-'}, {u' ', u' '}, {u'\b', u'\b'},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Formulario::KeyPress(QChar(c.tecla)), QChar(c.esperada))
        << "tecla U+" << std::hex << static_cast<int>(c.tecla);
  }
}

TEST_F(Entradas, TeclearPasaAMayusculasTeclaATeclaHastaElLargoDeLaCaja) {
  struct Caso {
    Caja caja;
    const char* teclas;
    const char* texto;
  };
  // In "abcdef\bg" the box fills up at ABCDE and the f is dropped; the backspace then removes the
  // E, and the g takes its place: ABCDG. The district box takes all 29 characters of the long text
  // although the field admits 10; that limit is left to textoNoAdmitido.
  const Caso casos[] = {
      {Caja::Distrito, "ea2", "EA2"},
      {Caja::Distrito, "ea2 transportable desde ávila", "EA2 TRANSPORTABLE DESDE ÁVILA"},
      {Caja::Referencia, "bu", "BU"},
      {Caja::Referencia, "kzu12345", "KZU12"},  // at most 5 characters
      {Caja::Referencia, "ñá", "ÑÁ"},
      {Caja::Referencia, "abcdef\bg", "ABCDG"},  // backspace makes room again
      {Caja::Locator, "in71ab99", "IN71AB"},
      {Caja::Categoria, "single-op all low", "SINGLE-OP ALL LOW"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.teclas);
    // All four boxes are emptied because typing appends, and a leftover would use up part of the
    // length limit.
    e.Distrito.clear();
    e.Referencia.clear();
    e.Locator.clear();
    e.Categoria.clear();
    formulario.Teclea(c.caja, QString::fromUtf8(c.teclas));
    const QString texto = c.caja == Caja::Distrito     ? e.Distrito
                          : c.caja == Caja::Referencia ? e.Referencia
                          : c.caja == Caja::Locator    ? e.Locator
                                                       : e.Categoria;
    EXPECT_EQ(texto, QString::fromUtf8(c.texto));
  }
}

// What the district or the reference cannot be stored as, with the reason; what
// it can, nothing.
TEST(TextoNoAdmitido, RechazaCaracteresDeControlYLoQueNoCabeEnLaCajaOElCampo) {
  // Three emoji of two UTF-16 units each plus two joiners: 8 units that the user sees as a single
  // character. It tells apart the two ways of measuring a text, the box counting characters and
  // the field counting positions.
  const QString familia = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  struct Caso {
    Caja caja;
    QString texto;
    const char* dice;  // nullptr: admitted
  };
  const Caso casos[] = {
      {Caja::Referencia, QStringLiteral("BU"), nullptr},
      {Caja::Referencia, QStringLiteral("ÑANDÚ"), nullptr},
      {Caja::Referencia, QStringLiteral("n\u0303n\u0303n\u0303"), nullptr},
      {Caja::Referencia, familia, nullptr},  // one character, 8 of the field's 10 positions
      {Caja::Referencia, QStringLiteral("A\tB"), "un carácter de control (\\t)"},
      {Caja::Referencia, QStringLiteral("A\nB"), "un carácter de control (\\n)"},
      {Caja::Referencia, QStringLiteral("\x1b[2J"), "un carácter de control (\\u{1b})"},
      {Caja::Referencia, QStringLiteral("A\u2028B"), "un carácter de control"},
      {Caja::Referencia, QStringLiteral("A\uFFFDB"), "el carácter U+FFFD"},
      {Caja::Referencia, QStringLiteral("B\u200BU"), "un carácter invisible (U+200B)"},
      {Caja::Referencia, QStringLiteral("\u202EUB"), "un carácter invisible (U+202E)"},
      {Caja::Referencia, QStringLiteral("BU\u200D"), "un carácter invisible (U+200D)"},
      {Caja::Distrito, QStringLiteral("EA\uFEFF1"), "un carácter invisible (U+FEFF)"},
      {Caja::Referencia, QString(QChar(0xD800)), "medio carácter (U+D800)"},
      {Caja::Referencia, QStringLiteral("ABCDEF"), "tiene 6 caracteres, y la casilla"},
      {Caja::Referencia, familia.repeated(5),
       "tiene 5 caracteres, pero ocupa 40 posiciones del campo MiReferencia de la tabla "
       "Concursos, que admite 10 como mucho"},
      {Caja::Distrito, QStringLiteral("EA2 ÁVILA"), nullptr},
      {Caja::Distrito, QStringLiteral("EA\t1"), "un carácter de control"},
      {Caja::Distrito, QStringLiteral("EA2 TRANSPORT"),
       "tiene 13 caracteres, y el campo DistritoSalida de la tabla Concursos admite 10"},
      {Caja::Distrito, QStringLiteral("EA1") + familia,
       "tiene 4 caracteres, pero ocupa 11 posiciones del campo DistritoSalida"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    const QString rechazo = textoNoAdmitido(c.caja, c.texto);
    // An admitted text gives an empty string, so callers can take any other result as a refusal.
    if (!c.dice) {
      EXPECT_EQ(rechazo, QString());
      continue;
    }
    // Only a fragment of the reason is compared, but the closing sentence must be there in every
    // refusal.
    EXPECT_TRUE(rechazo.contains(QString::fromUtf8(c.dice))) << rechazo.toStdString();
    EXPECT_TRUE(rechazo.endsWith(QStringLiteral("No se ha configurado nada.")));
  }
}

// A long text is quoted by its first twenty characters, as the user counts them;
// a short one whole.
TEST(TextoNoAdmitido, UnTextoLargoSeCitaPorSuPrincipio) {
  // One character made of two UTF-16 units, the letter and its combining tilde. A quote cut after
  // twenty units would show only ten of them.
  const QString n = QStringLiteral("n\u0303");
  struct Caso {
    QString texto;
    QString citado;
  };
  // The cut comes after twenty characters, and the ellipsis appears only if something was left
  // out: twenty B and a tab are 21 characters and lose the tab, while exactly twenty C are quoted
  // whole. All the texts exceed the five characters of the box, so each one is refused.
  const Caso casos[] = {
      {QString(10000, QLatin1Char('A')), QString(20, QLatin1Char('A')) + QStringLiteral("…")},
      {n.repeated(25), n.repeated(20) + QStringLiteral("…")},
      {QString(20, QLatin1Char('B')) + QLatin1Char('\t'), QString(20, QLatin1Char('B')) + "…"},
      {QString(20, QLatin1Char('C')), QString(20, QLatin1Char('C'))},
  };
  for (const Caso& c : casos) {
    const QString rechazo = textoNoAdmitido(Caja::Referencia, c.texto);
    EXPECT_TRUE(rechazo.startsWith(QStringLiteral("La referencia '%1' tiene").arg(c.citado)))
        << rechazo.toStdString();
    // Even for the text of 10000 characters the message stays short, so the full text cannot be
    // repeated further on.
    EXPECT_LT(rechazo.size(), 300);
  }
}

TEST_F(Entradas, LaCajaCategoriaAdmiteSesentaYCuatroCaracteres) {
  e.Categoria.clear();
  // 70 keys are typed into the emptied box; the last six find it full and are dropped.
  formulario.Teclea(Caja::Categoria, QString(70, QLatin1Char('x')));
  EXPECT_EQ(e.Categoria, QString(64, QLatin1Char('X')));
}

// Capitals are made from each key as it arrives, not from the whole box: "ab" set directly stays
// as it is, and only the typed c is changed. Converting the complete text after each key would
// give ABC.
TEST_F(Entradas, ElTextoPuestoDesdeElCodigoNoPasaAMayusculas) {
  e.Referencia = QStringLiteral("ab");
  formulario.Teclea(Caja::Referencia, QStringLiteral("c"));
  EXPECT_EQ(e.Referencia, "abC");
}

}  // namespace
}  // namespace zelandra::configuration
