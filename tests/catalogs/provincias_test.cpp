// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogs/provincias.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace zelandra::catalogs {
namespace {

// The province catalogue and its table of spelling variants are checked for size, uniqueness,
// format and end points. Their UTF-8 text is decoded to QString before it is compared in sets or
// matched, so that Ñ counts as one letter.
QString texto(const char* utf8) {
  return QString::fromUtf8(utf8);
}

TEST(Provincias, CincuentaYUnaConCodigosYNombresUnicos) {
  const auto lista = provincias();
  ASSERT_EQ(lista.size(), 51u);
  QSet<QString> codigos, nombres;
  for (const Provincia& p : lista) {
    EXPECT_FALSE(codigos.contains(texto(p.matricula))) << "código repetido " << p.matricula;
    EXPECT_FALSE(nombres.contains(texto(p.nombre))) << "nombre repetido " << p.nombre;
    codigos.insert(texto(p.matricula));
    nombres.insert(texto(p.nombre));
  }
}

TEST(Provincias, CodigosDeUnaODosMayusculasYNombresEnMayusculasSinTildesSalvoLaEnye) {
  const QRegularExpression codigo(QStringLiteral("^[A-Z]{1,2}$"));
  // Words are joined by exactly one space, with none at either end; an accented vowel, a hyphen or
  // a lower-case letter fails.
  const QRegularExpression nombre(QStringLiteral("^[A-ZÑ]+( [A-ZÑ]+)*$"));
  for (const Provincia& p : provincias()) {
    EXPECT_TRUE(codigo.match(texto(p.matricula)).hasMatch()) << p.matricula;
    EXPECT_TRUE(nombre.match(texto(p.nombre)).hasMatch()) << p.nombre;
  }
}

TEST(Provincias, RunFromAvilaToMelilla) {
  const auto lista = provincias();
  // Stops the test before front() and back(), which must not be called on an empty list.
  ASSERT_EQ(lista.size(), 51u);
  EXPECT_STREQ(lista.front().matricula, "AV");
  EXPECT_STREQ(lista.front().nombre, "AVILA");
  EXPECT_STREQ(lista.back().matricula, "ML");
  EXPECT_STREQ(lista.back().nombre, "MELILLA");
}

TEST(Normalizaciones, SevenUpperCaseVariantsEachLeadingToACatalogueName) {
  QSet<QString> nombres;
  for (const Provincia& p : provincias()) nombres.insert(texto(p.nombre));

  // A variant has to lead straight to a catalogue name, never to another variant, so one
  // substitution is enough.
  const auto lista = normalizaciones();
  ASSERT_EQ(lista.size(), 7u);
  QSet<QString> dadas;
  for (const Normalizacion& n : lista) {
    const QString dada = texto(n.dada);
    EXPECT_TRUE(nombres.contains(texto(n.sustituta))) << n.dada << " -> " << n.sustituta;
    // A variant that were a catalogue name would rename a valid province.
    EXPECT_FALSE(nombres.contains(dada)) << n.dada;
    // A variant with a lower-case letter would differ from its upper-case form and fail here.
    EXPECT_EQ(dada, dada.toUpper()) << n.dada;
    EXPECT_FALSE(dadas.contains(dada)) << "variante repetida " << n.dada;
    dadas.insert(dada);
  }
}

}  // namespace
}  // namespace zelandra::catalogs
