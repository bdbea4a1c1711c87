// SPDX-License-Identifier: GPL-3.0-or-later
// Configuring the contest again over an earlier configuration of the same name and
// edition: the two questions, and what a replacement deletes and keeps.

#include "configuration/configuracion_prueba.h"
#include "support/motor_con_fallos.h"

#include <functional>

namespace zelandra::testing {
namespace {

using engine::Value;

constexpr int kAnterior = 62;  // the first run's number
constexpr int kNuevo = 63;
constexpr int kOtro = 40;  // another contest in the same database

const char* const kPrimeraPregunta =
    " Ya hay configurado un concurso con el mismo nombre e edición ¿Quiere sustituirlo por esta "
    "nueva "
    "configuración?";

void compruebaPrimeraPregunta(const Mensaje& m) {
  EXPECT_EQ(m.texto, QString::fromUtf8(kPrimeraPregunta));
  EXPECT_EQ(m.botones, Botones::SiNo);
  EXPECT_EQ(m.icono, Icono::Pregunta);
  EXPECT_EQ(m.porDefecto, Respuesta::Si);
  EXPECT_TRUE(m.titulo.isEmpty()) << m.titulo.toStdString();
}

void compruebaConfirmacion(const Mensaje& m) {
  EXPECT_EQ(m.texto, QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO"));
  EXPECT_EQ(m.botones, Botones::SiNo);
  EXPECT_EQ(m.icono, Icono::Stop);
  EXPECT_EQ(m.porDefecto, Respuesta::No);
  EXPECT_EQ(m.titulo, QStringLiteral("VERIFICAR BORRADO DE QSO"));
}

// Every row filed under `numero`, in Concursos and the per-contest tables.
QString filasDelConcurso(engine::Database& base, int numero) {
  QString texto;
  QStringList tablas = kTablasDelConcurso;
  tablas.prepend(QStringLiteral("Concursos"));
  for (const QString& tabla : tablas) {
    for (const std::vector<Value>& fila : leeFilas(base, tabla, numero).filas) {
      texto += tabla + QLatin1Char(':');
      for (const Value& valor : fila) texto += QLatin1Char(' ') + engine::describe(valor);
      texto += QLatin1Char('\n');
    }
  }
  return texto;
}

int cuentaFilas(engine::Database& base, int numero) {
  QStringList tablas = kTablasDelConcurso;
  tablas.prepend(QStringLiteral("Concursos"));
  int n = 0;
  for (const QString& tabla : tablas) n += static_cast<int>(leeFilas(base, tabla, numero).size());
  return n;
}

// The contest configured once by an earlier run of the program (number 62), the
// CW settings Tesmora keeps under that number, and another contest (40) beside it.
class SustitucionTest : public ::testing::TestWithParam<Motor> {
 protected:
  SustitucionTest() : bases(GetParam(), {}) {}

  void SetUp() override {
    Programa primera(bases.motor());
    ASSERT_TRUE(primera.formulario.Form_Load());
    ASSERT_EQ(primera.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
    primera.formulario.Cancelar_Click();

    std::unique_ptr<engine::Database> base = abre();
    siembraConcurso(*base, kOtro, QStringLiteral("OTRO"), QStringLiteral("2025"));
    std::unique_ptr<engine::Recordset> cw = base->OpenRecordset(QStringLiteral("ConfiguracionCw"));
    cw->AddNew();
    cw->SetValue(QStringLiteral("NumeroOrden"), std::int32_t{kAnterior});
    cw->Update();
  }

  std::unique_ptr<engine::Database> abre() { return bases.abre(bases.ficheros().FicheroConcursos); }

  BasesPrueba bases;
};

TEST_P(SustitucionTest, NoALaPreguntaCierraSinTocarNada) {
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  const QString antes = contenido(bases);
  p.mensajes.responde({Respuesta::No});

  EXPECT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::NoSustituido);

  ASSERT_EQ(p.mensajes.mostrados().size(), 1u);
  compruebaPrimeraPregunta(p.mensajes.mostrados()[0]);
  EXPECT_TRUE(p.e().cerrada);
  EXPECT_FALSE(p.e().AceptarDisponible);
  EXPECT_FALSE(p.e().CancelarDisponible);
  EXPECT_EQ(contenido(bases), antes);
}

TEST_P(SustitucionTest, SiYNoDejaLaVentanaEsperandoYVuelveAPreguntar) {
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  const QString antes = contenido(bases);

  for (int clic = 0; clic < 2; ++clic) {
    SCOPED_TRACE(clic);
    p.mensajes.olvida();
    p.mensajes.responde({Respuesta::Si, Respuesta::No});

    EXPECT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::NoConfirmado);

    ASSERT_EQ(p.mensajes.mostrados().size(), 2u);
    compruebaPrimeraPregunta(p.mensajes.mostrados()[0]);
    compruebaConfirmacion(p.mensajes.mostrados()[1]);
    EXPECT_TRUE(p.e().AceptarDisponible);
    EXPECT_TRUE(p.e().CancelarDisponible);
    EXPECT_FALSE(p.e().cerrada);
    EXPECT_FALSE(p.e().BaseConcursos->InTransaction());
    EXPECT_EQ(contenido(bases), antes);
  }
}

TEST_P(SustitucionTest, SiYSiSustituyeBajoUnNumeroNuevo) {
  const QString otro = filasDelConcurso(*abre(), kOtro);
  ASSERT_FALSE(otro.isEmpty());
  ASSERT_EQ(cuentaFilas(*abre(), kAnterior), 5);  // Concursos, 2 special, summary, CW

  MotorConFallos registrado(bases.motor());
  Programa p(registrado);
  ASSERT_TRUE(p.formulario.Form_Load());
  const qsizetype inicio = registrado.registro().size();
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  ASSERT_EQ(p.mensajes.mostrados().size(), 3u);
  compruebaPrimeraPregunta(p.mensajes.mostrados()[0]);
  compruebaConfirmacion(p.mensajes.mostrados()[1]);
  EXPECT_EQ(p.mensajes.mostrados()[2].texto, QStringLiteral("El concurso ha sido configurado"));
  EXPECT_FALSE(p.e().AceptarDisponible);
  EXPECT_TRUE(p.e().CancelarDisponible);

  // The earlier row goes first, then each table with one deletion, in this order,
  // before anything of the new configuration is written.
  const QStringList escrituras = registrado.registro().mid(inicio);
  QStringList borrados{QStringLiteral("Delete Concursos")};
  for (const QString& tabla : kTablasDelConcurso)
    borrados.append(QStringLiteral("DeleteRows ") + tabla);
  ASSERT_GT(escrituras.size(), borrados.size());
  EXPECT_EQ(escrituras.mid(0, borrados.size()), borrados);
  EXPECT_EQ(escrituras.mid(borrados.size()).filter(QStringLiteral("Delete")), QStringList());
  EXPECT_EQ(escrituras.last(), QStringLiteral("CommitTrans ") + bases.ficheros().FicheroConcursos);
  EXPECT_EQ(p.e().ConsultaSql,
            (engine::Query{QStringLiteral("ConfiguracionCw"),
                           {{QStringLiteral("NumeroOrden"), std::int32_t{kAnterior}}}})
                .text());

  std::unique_ptr<engine::Database> base = abre();
  EXPECT_EQ(cuentaFilas(*base, kAnterior), 0);
  EXPECT_EQ(filasDelConcurso(*base, kOtro), otro);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), kNuevo).size(), 1u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("ListaEspeciales"), kNuevo).size(), 2u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("ResumenCabrillo"), kNuevo).size(), 1u);
  compruebaFila(leeFilas(*base, QStringLiteral("ControlConcursos")), 0,
                {{QStringLiteral("UltimoConcurso"), std::int32_t{kNuevo}},
                 {QStringLiteral("ConcursoActivo"), std::int32_t{kNuevo}}});
}

TEST_P(SustitucionTest, DeDosFilasIgualesSoloBorraLaPrimera) {
  siembraConcurso(*abre(), 50, QStringLiteral("ZELANDRA"), QStringLiteral("2025"));
  const QString segunda = filasDelConcurso(*abre(), 50);
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  std::unique_ptr<engine::Database> base = abre();
  EXPECT_EQ(cuentaFilas(*base, kAnterior), 0);
  EXPECT_EQ(filasDelConcurso(*base, 50), segunda);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), kNuevo).size(), 1u);
}

// The name and the edition go to the engine as values: a quote in them cannot
// turn the lookup into one that finds the earlier configuration.
TEST_P(SustitucionTest, UnaComillaEnElNombreNoCambiaLaBusqueda) {
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.e().Concurso = QStringLiteral("ZELANDRA' OR '1'='1");

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  EXPECT_EQ(p.mensajes.textos(), QStringList{QStringLiteral("El concurso ha sido configurado")});
  EXPECT_EQ(cuentaFilas(*abre(), kAnterior), 5);
}

// The window does not hold the database while its questions wait: Tesmora, or
// another program, can write meanwhile.
TEST_P(SustitucionTest, MientrasPreguntaOtroProgramaPuedeEscribir) {
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});
  int preguntas = 0;
  p.mensajes.mientrasPregunta = [&](const Mensaje&) {
    ++preguntas;
    std::unique_ptr<engine::Engine> otro = bases.otroMotor();
    siembraConcurso(*otro->OpenDatabase(bases.ficheros().FicheroConcursos), 45 + preguntas,
                    QStringLiteral("OTRO"), QStringLiteral("2024"));
  };

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  EXPECT_EQ(preguntas, 2);
  std::unique_ptr<engine::Database> base = abre();
  EXPECT_EQ(cuentaFilas(*base, kAnterior), 0);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), 46).size(), 1u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), 47).size(), 1u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), kNuevo).size(), 1u);
}

// The command line holds the write lock from the lookup on: while its questions
// are answered, another program waits, and what was looked up is what is replaced.
TEST_P(SustitucionTest, DesdeLaBusquedaOtroProgramaEsperaMientrasPregunta) {
  if (GetParam() == Motor::Memoria) GTEST_SKIP() << "el motor en memoria no bloquea conexiones";
  MensajesGuion mensajes;
  Formulario formulario(bases.motor(), mensajes, kHoy, std::nullopt, nullptr,
                        Bloqueo::DesdeLaBusqueda);
  ASSERT_TRUE(formulario.Form_Load());
  mensajes.responde({Respuesta::Si, Respuesta::Si});
  int esperan = 0;
  mensajes.mientrasPregunta = [&](const Mensaje&) {
    try {
      siembraConcurso(*bases.otroMotor()->OpenDatabase(bases.ficheros().FicheroConcursos), 46,
                      QStringLiteral("OTRO"), QStringLiteral("2024"));
    } catch (const engine::EngineError& error) {
      if (error.code() == engine::ErrorCode::Locked) ++esperan;
    }
  };

  ASSERT_EQ(formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  EXPECT_EQ(esperan, 2);
  std::unique_ptr<engine::Database> base = abre();
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), 46).size(), 0u);
  EXPECT_EQ(cuentaFilas(*base, kAnterior), 0);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), kNuevo).size(), 1u);
}

// Cancelar is unavailable while the click runs: should anything press it while a
// question waits, the click goes on, its database in place.
TEST_P(SustitucionTest, CancelarDuranteUnaPreguntaNoCortaElClic) {
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});
  p.mensajes.mientrasPregunta = [&p](const Mensaje&) { p.formulario.Cancelar_Click(); };

  EXPECT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
  EXPECT_FALSE(p.e().cerrada);
  EXPECT_EQ(leeFilas(*abre(), QStringLiteral("Concursos"), kNuevo).size(), 1u);
}

// What the user confirmed is what gets deleted: when the earlier configuration
// changed while the confirmation waited, nothing is deleted or written, the user
// is told, and the window waits again.
TEST_P(SustitucionTest, SiLaAnteriorCambiaMientrasPreguntaNoSeEscribeNada) {
  struct Caso {
    const char* nombre;
    std::function<void(engine::Database&)> cambia;
  };
  const Caso casos[] = {
      {"desaparece",
       [](engine::Database& base) {
         base.DeleteRows({QStringLiteral("Concursos"),
                          {{QStringLiteral("NumeroOrden"), std::int32_t{kAnterior}}}});
       }},
      {"otro programa la sustituye",
       [](engine::Database& base) {
         base.DeleteRows({QStringLiteral("Concursos"),
                          {{QStringLiteral("NumeroOrden"), std::int32_t{kAnterior}}}});
         siembraConcurso(base, 70, QStringLiteral("ZELANDRA"), QStringLiteral("2025"));
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    BasesPrueba propias(GetParam(), {});
    {
      Programa primera(propias.motor());
      ASSERT_TRUE(primera.formulario.Form_Load());
      ASSERT_EQ(primera.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);
    }
    Programa p(propias.motor());
    ASSERT_TRUE(p.formulario.Form_Load());
    p.mensajes.responde({Respuesta::Si, Respuesta::Si});
    QString cambiado;
    p.mensajes.mientrasPregunta = [&](const Mensaje& pregunta) {
      if (pregunta.titulo.isEmpty()) return;  // the first question: not yet
      caso.cambia(*propias.otroMotor()->OpenDatabase(propias.ficheros().FicheroConcursos));
      cambiado = contenido(propias);
    };

    EXPECT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::CambioEntretanto);

    ASSERT_EQ(p.mensajes.mostrados().size(), 3u);
    EXPECT_TRUE(p.mensajes.mostrados()[2].texto.contains(QStringLiteral("ha cambiado")));
    EXPECT_TRUE(p.e().AceptarDisponible);
    EXPECT_TRUE(p.e().CancelarDisponible);
    EXPECT_FALSE(p.e().BaseConcursos->InTransaction());
    EXPECT_EQ(contenido(propias), cambiado);
  }
}

// A new contest takes a number no other contest has, even when UltimoConcurso lags
// behind the numbers in use (a database edited by hand): its lists must not mix
// with another contest's.
TEST_P(SustitucionTest, ElNumeroNuevoPasaDelMayorEnUso) {
  siembraConcurso(*abre(), 80, QStringLiteral("OTRO"), QStringLiteral("2020"));
  Programa p(bases.motor());
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado);

  std::unique_ptr<engine::Database> base = abre();
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), 81).size(), 1u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("ListaEspeciales"), 81).size(), 2u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("Concursos"), 80).size(), 1u);
  EXPECT_EQ(leeFilas(*base, QStringLiteral("ListaEspeciales"), 80).size(), 1u);  // its own
  compruebaFila(leeFilas(*base, QStringLiteral("ControlConcursos")), 0,
                {{QStringLiteral("UltimoConcurso"), std::int32_t{81}},
                 {QStringLiteral("ConcursoActivo"), std::int32_t{81}}});
}

INSTANTIATE_TEST_SUITE_P(Motores, SustitucionTest, ::testing::ValuesIn(motores()), nombreMotor);

}  // namespace
}  // namespace zelandra::testing
