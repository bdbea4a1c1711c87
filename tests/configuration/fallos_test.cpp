// SPDX-License-Identifier: GPL-3.0-or-later
// A configuration that fails part-way leaves the databases exactly as they were
// before the click, the earlier configuration included, and the engine's error
// reaches the caller.

#include "configuration/configuracion_prueba.h"
#include "support/lanza.h"
#include "support/motor_con_fallos.h"

#include <functional>
#include <ostream>

namespace zelandra::testing {
namespace {

using engine::Value;

const QString kConfigurado = QStringLiteral("El concurso ha sido configurado");

// ---- every write of the click made to fail in turn

struct Escenario {
  const char* nombre;
  bool sustitucion;  // the contest was configured before: Yes to both questions
};

void PrintTo(const Escenario& caso, std::ostream* os) {
  *os << caso.nombre;
}

const Escenario kEscenarios[] = {{"Primera", false}, {"Sustitucion", true}};

// The databases before the run: the samples, and for a replacement an earlier run
// that configured the contest, with another contest beside it.
void prepara(BasesPrueba& bases, bool sustitucion) {
  if (!sustitucion) return;
  Programa primera(bases.motor());
  ASSERT_TRUE(primera.formulario.Form_Load());
  ASSERT_EQ(primera.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
  primera.formulario.Cancelar_Click();
  siembraConcurso(*bases.abre(bases.ficheros().FicheroConcursos), 40, QStringLiteral("OTRO"),
                  QStringLiteral("2025"));
}

struct Ejecucion {
  std::optional<ResultadoAceptar> resultado;
  std::optional<engine::EngineError> error;
  QStringList escrituras;  // the writes of the click, the failed one included
  QString antes;           // the databases right before the click
  QString despues;
  QStringList mensajes;
};

// Start-up and a click through a MotorConFallos whose k-th write of the click
// fails (0: none). The start-up's own writes (layout upgrades) are not counted.
Ejecucion ejecuta(Motor motor, bool sustitucion, long k) {
  Ejecucion r;
  BasesPrueba bases(motor, {});
  prepara(bases, sustitucion);
  MotorConFallos fallos(bases.motor());
  Programa p(fallos);
  if (sustitucion) p.mensajes.responde({Respuesta::Si, Respuesta::Si});
  EXPECT_TRUE(p.formulario.Form_Load());
  const long inicio = fallos.operaciones();
  r.antes = contenido(bases);
  if (k > 0) fallos.fallaEn(inicio + k);
  try {
    r.resultado = p.formulario.Aceptar_Click();
  } catch (const engine::EngineError& error) {
    r.error = error;
  }
  r.escrituras = fallos.registro().mid(inicio);
  r.despues = contenido(bases);
  r.mensajes = p.mensajes.textos();
  return r;
}

class TodasLasEscriturasTest : public ::testing::TestWithParam<Escenario> {};

TEST_P(TodasLasEscriturasTest, CadaFalloDejaLasBasesComoEstaban) {
  const Escenario& escenario = GetParam();
  const Ejecucion completa = ejecuta(Motor::Memoria, escenario.sustitucion, 0);
  ASSERT_EQ(completa.resultado, ResultadoAceptar::Configurado);
  ASSERT_NE(completa.despues, completa.antes);
  const long n = completa.escrituras.size();
  ASSERT_GT(n, 100);

  for (long k = 1; k <= n; ++k) {
    const QString escritura = completa.escrituras[k - 1];
    SCOPED_TRACE(QStringLiteral("falla la escritura %1 de %2: %3")
                     .arg(k)
                     .arg(n)
                     .arg(escritura)
                     .toStdString());
    const Ejecucion r = ejecuta(Motor::Memoria, escenario.sustitucion, k);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code(), engine::ErrorCode::Locked);  // the injected error, not another
    ASSERT_EQ(r.escrituras.size(), k);
    EXPECT_EQ(r.escrituras.last(), escritura);
    ASSERT_EQ(r.despues, r.antes);
    EXPECT_FALSE(r.mensajes.contains(kConfigurado));
  }
}

INSTANTIATE_TEST_SUITE_P(Memoria, TodasLasEscriturasTest, ::testing::ValuesIn(kEscenarios),
                         [](const ::testing::TestParamInfo<Escenario>& param) {
                           return std::string(param.param.nombre);
                         });

// The same on SQLite files, at the writes where a half-done configuration would
// hurt most: the first, the earlier configuration's last deletion, the storing of
// the contest row, of the summary row and of the numbering, and the commit.
class EscriturasSqliteTest : public ::testing::TestWithParam<Escenario> {};

TEST_P(EscriturasSqliteTest, LosFallosClaveDejanLosFicherosComoEstaban) {
  if (motores().size() < 2) GTEST_SKIP() << "sin motor SQLite en esta compilación";
  const Escenario& escenario = GetParam();
  const Ejecucion completa = ejecuta(Motor::Sqlite, escenario.sustitucion, 0);
  ASSERT_EQ(completa.resultado, ResultadoAceptar::Configurado);
  const QStringList& e = completa.escrituras;
  std::vector<long> claves{1};
  for (const char* escritura : {"DeleteRows ConfiguracionCw", "Update Concursos",
                                "Update ResumenCabrillo", "Update ControlConcursos"}) {
    const long i = e.indexOf(QString::fromLatin1(escritura));
    if (i >= 0) claves.push_back(i + 1);
  }
  claves.push_back(e.size());
  ASSERT_EQ(claves.size(), escenario.sustitucion ? 6u : 5u);
  ASSERT_TRUE(e.last().startsWith(QStringLiteral("CommitTrans")));

  for (const long k : claves) {
    SCOPED_TRACE(QStringLiteral("falla la escritura %1: %2").arg(k).arg(e[k - 1]).toStdString());
    const Ejecucion r = ejecuta(Motor::Sqlite, escenario.sustitucion, k);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code(), engine::ErrorCode::Locked);
    EXPECT_EQ(r.despues, r.antes);
    EXPECT_FALSE(r.mensajes.contains(kConfigurado));
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, EscriturasSqliteTest, ::testing::ValuesIn(kEscenarios),
                         [](const ::testing::TestParamInfo<Escenario>& param) {
                           return std::string(param.param.nombre);
                         });

// ---- databases that make a configuration fail on their own

struct CasoFallo {
  const char* nombre;
  std::vector<tesmora::DefinicionTabla> tablas;
  std::optional<Value> UltimoConcurso;
  std::function<void(Formulario&)> prepara;
  const char* enElTexto;      // part of the error's text, or nullptr
  std::size_t preguntas = 2;  // asked before the error: none when the layout is refused
};

void PrintTo(const CasoFallo& caso, std::ostream* os) {
  *os << caso.nombre;
}

std::vector<tesmora::DefinicionTabla> sinTabla(const char* tabla) {
  std::vector<tesmora::DefinicionTabla> tablas =
      tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual);
  std::erase_if(
      tablas, [&](const tesmora::DefinicionTabla& t) { return t.Nombre == QLatin1String(tabla); });
  return tablas;
}

// Built when the tests are listed, not at static initialisation: the table
// catalogue is made of other files' constants.
std::vector<CasoFallo> casosFallo() {
  const auto kNada = [](Formulario&) {};
  const Value kUltimo = std::int32_t{61};
  return {
      // A field missing in the middle: the start-up completes only the groups of
      // fields that it adds itself.
      // The layout is checked before anything is asked or written.
      {"ConcursosDe131Campos",
       tablasCambiadas(QStringLiteral("Concursos"),
                       [](std::vector<engine::FieldDef>& c) { c.erase(c.begin() + 60); }),
       kUltimo, kNada, "131 campos", 0},
      // Two named fields swapped: the dates would be stored crosswise.
      {"FechasCruzadas",
       tablasCambiadas(QStringLiteral("Concursos"),
                       [](std::vector<engine::FieldDef>& c) { std::swap(c[5], c[7]); }),
       kUltimo, kNada, "posición 5 debería estar el campo 'FechaInicio' y está 'FechaFin'", 0},
      {"ControlConcursosSinFila", tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual),
       std::nullopt, kNada, "ControlConcursos"},
      {"UltimoConcursoNulo", tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual), Value(),
       kNada, "UltimoConcurso"},
      {"UltimoConcursoNoNumerico",
       tablasCambiadas(QStringLiteral("ControlConcursos"),
                       [](std::vector<engine::FieldDef>& c) {
                         for (engine::FieldDef& campo : c) {
                           campo.Type = engine::FieldType::Text;
                           campo.Size = 10;
                         }
                       }),
       Value("sesenta"), kNada, "UltimoConcurso"},
      {"ResumenSinOffTimeFinal3",
       tablasCambiadas(QStringLiteral("ResumenCabrillo"),
                       [](std::vector<engine::FieldDef>& c) { c.pop_back(); }),
       kUltimo, kNada, "OffTimeFinal3"},
      {"CategoriaMasLargaQueLaDelResumen",
       tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual), kUltimo,
       [](Formulario& v) {
         v.escribe(Caja::Categoria, QString());
         v.Teclea(Caja::Categoria, QString(55, QLatin1Char('c')));
       },
       "Categoria"},
  };
}

// Each database holds an earlier configuration of the contest (61), which the
// user agrees to replace: the failure must not cost it.
class BasesDefectuosasTest : public ::testing::TestWithParam<std::tuple<Motor, CasoFallo>> {};

TEST_P(BasesDefectuosasTest, ElErrorLlegaYNadaCambia) {
  const auto& [motor, caso] = GetParam();
  BasesPrueba bases(motor);
  creaBases(bases.motor(), caso.tablas, caso.UltimoConcurso);
  siembraConcurso(*bases.abre(bases.ficheros().FicheroConcursos), 61, QStringLiteral("ZELANDRA"),
                  QStringLiteral("2025"));
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  caso.prepara(p.formulario);
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});
  ASSERT_EQ(bases.campos(bases.ficheros().FicheroConcursos, QStringLiteral("Concursos")).size(),
            caso.tablas[0].Campos.size());
  const QString antes = contenido(bases);

  try {
    p.formulario.Aceptar_Click();
    ADD_FAILURE() << "la configuración no falló";
  } catch (const engine::EngineError& error) {
    EXPECT_FALSE(error.text().isEmpty());
    if (caso.enElTexto) {
      EXPECT_TRUE(error.text().contains(QString::fromUtf8(caso.enElTexto)))
          << error.text().toStdString();
    }
  }

  EXPECT_EQ(p.mensajes.mostrados().size(), caso.preguntas);
  EXPECT_FALSE(p.mensajes.textos().contains(kConfigurado));
  EXPECT_EQ(contenido(bases), antes);
}

INSTANTIATE_TEST_SUITE_P(Casos, BasesDefectuosasTest,
                         ::testing::Combine(::testing::ValuesIn(motores()),
                                            ::testing::ValuesIn(casosFallo())),
                         nombreMotorYCaso<CasoFallo>);

// ---- the copy before the first change

// A stand-in for the copies: says whether the database was held in a transaction
// when asked, and whether the changes were committed when told so; can fail as a
// full disk does.
class CopiasDePrueba : public tesmora::CopiasDeSeguridad {
 public:
  void antesDeCambiar(engine::Database& base) override {
    base_ = &base;
    enTransaccion.push_back(base.InTransaction());
    if (falla) throw engine::diskFull(QStringLiteral("Copias de seguridad"));
  }
  void cambiosGuardados() override {
    guardados.push_back(base_ && base_->InTransaction() ? "sin confirmar" : "confirmados");
  }
  bool falla = false;
  std::vector<bool> enTransaccion;
  std::vector<std::string> guardados;

 private:
  engine::Database* base_ = nullptr;
};

// The copy comes before the first change, while the change's transaction holds
// the database; when it cannot be made, nothing is changed.
class CopiaTest : public ::testing::TestWithParam<Motor> {};

TEST_P(CopiaTest, LaCopiaVaAntesDelPrimerCambioYSinElNadaCambia) {
  for (const bool falla : {false, true}) {
    SCOPED_TRACE(falla ? "falla" : "se hace");
    BasesPrueba bases(GetParam(), {});  // the older layout: the upgrades change it first
    CopiasDePrueba copias;
    copias.falla = falla;
    MensajesGuion mensajes;
    Formulario formulario(bases.motor(), mensajes, kHoy, std::nullopt, &copias);
    const QString antes = contenido(bases);
    if (falla) {
      EXPECT_THROW(formulario.Form_Load(), engine::EngineError);
      EXPECT_EQ(contenido(bases), antes);
      EXPECT_EQ(copias.enTransaccion, std::vector<bool>{true});
      EXPECT_TRUE(copias.guardados.empty());
      continue;
    }
    ASSERT_TRUE(formulario.Form_Load());
    ASSERT_EQ(formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
    // One for the upgrades' step, one for the click, each inside its transaction,
    // each confirmed once that transaction is committed.
    EXPECT_EQ(copias.enTransaccion, (std::vector<bool>{true, true}));
    EXPECT_EQ(copias.guardados, (std::vector<std::string>{"confirmados", "confirmados"}));
  }
}

// A click that fails after its copy changed nothing: the copy is never confirmed,
// so the run keeps none of it.
TEST_P(CopiaTest, UnClicQueFallaTrasLaCopiaNoLaConfirma) {
  tesmora::OpcionesMuestra actual;
  actual.concursos = tesmora::DisenoConcursos::Actual;
  BasesPrueba bases(GetParam(), actual);
  CopiasDePrueba copias;
  MensajesGuion mensajes;
  Formulario formulario(bases.motor(), mensajes, kHoy, std::nullopt, &copias);
  ASSERT_TRUE(formulario.Form_Load());
  bases.abre(bases.ficheros().FicheroConcursos)
      ->DeleteRows(engine::Query{QStringLiteral("ControlConcursos"), {}});

  EXPECT_THROW(formulario.Aceptar_Click(), engine::EngineError);

  EXPECT_EQ(copias.enTransaccion, std::vector<bool>{true});
  EXPECT_TRUE(copias.guardados.empty());
}

TEST_P(CopiaTest, SiLaCopiaDelClicFallaNadaCambia) {
  tesmora::OpcionesMuestra actual;
  actual.concursos = tesmora::DisenoConcursos::Actual;
  BasesPrueba bases(GetParam(), actual);
  CopiasDePrueba copias;
  MensajesGuion mensajes;
  Formulario formulario(bases.motor(), mensajes, kHoy, std::nullopt, &copias);
  ASSERT_TRUE(formulario.Form_Load());
  EXPECT_TRUE(copias.enTransaccion.empty());  // nothing to upgrade: no copy yet
  copias.falla = true;
  const QString antes = contenido(bases);

  EXPECT_THROW(formulario.Aceptar_Click(), engine::EngineError);

  EXPECT_EQ(contenido(bases), antes);
  EXPECT_FALSE(mensajes.textos().contains(kConfigurado));
}

INSTANTIATE_TEST_SUITE_P(Motores, CopiaTest, ::testing::ValuesIn(motores()), nombreMotor);

// A table the configuration writes is missing: the start-up says so, naming it
// and the file, before anything is asked, copied or changed.
class FaltaUnaTablaTest : public ::testing::TestWithParam<Motor> {};

TEST_P(FaltaUnaTablaTest, ElArranqueLoDiceSinCambiarNada) {
  for (const char* tabla : {"ConfiguracionCw", "ListaPaises", "ListaCq"}) {
    SCOPED_TRACE(tabla);
    BasesPrueba bases(GetParam());
    creaBases(bases.motor(), sinTabla(tabla), std::int32_t{61});
    const QString antes = contenido(bases);
    CopiasDePrueba copias;
    MensajesGuion mensajes;
    Formulario formulario(bases.motor(), mensajes, kHoy, std::nullopt, &copias);

    EXPECT_TRUE(lanza([&] { formulario.Form_Load(); }, engine::ErrorCode::TableNotFound,
                      {QString::fromLatin1(tabla), bases.ficheros().FicheroConcursos}));

    EXPECT_EQ(contenido(bases), antes);
    EXPECT_TRUE(copias.enTransaccion.empty());
    EXPECT_TRUE(mensajes.mostrados().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Motores, FaltaUnaTablaTest, ::testing::ValuesIn(motores()), nombreMotor);

}  // namespace
}  // namespace zelandra::testing
