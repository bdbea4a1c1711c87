// SPDX-License-Identifier: GPL-3.0-or-later
// A whole configuration run through the SQL backend with the Access dialect, on a
// driver that records every statement instead of running it: what the run sends
// to a Jet file must be SQL that Jet accepts, and the writes that decide the
// outcome must carry the right values, inside one transaction.

#include "configuration/configuracion_prueba.h"
#include "sql/access_dialect.h"
#include "sql/sql_database.h"
#include "support/controlador_grabador.h"
#include "tesmora/localiza_ficheros.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSqlField>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelandra::testing {
namespace {

using engine::FieldType;

// ODBC SQL type codes, as the Access driver's catalogue reports each Jet type.
int codigoOdbc(FieldType tipo) {
  switch (tipo) {
    case FieldType::Text:
      return 12;  // VARCHAR
    case FieldType::Memo:
      return -1;  // LONGVARCHAR
    case FieldType::YesNo:
      return -7;  // BIT
    case FieldType::Integer16:
      return 5;  // SMALLINT
    case FieldType::Integer32:
      return 4;  // INTEGER
    case FieldType::Double:
      return 8;  // DOUBLE
  }
  return 0;
}

QMetaType tipoQt(FieldType tipo) {
  switch (tipo) {
    case FieldType::Text:
    case FieldType::Memo:
      return QMetaType::fromType<QString>();
    case FieldType::YesNo:
      return QMetaType::fromType<bool>();
    case FieldType::Integer16:
    case FieldType::Integer32:
      return QMetaType::fromType<int>();
    case FieldType::Double:
      return QMetaType::fromType<double>();
  }
  return {};
}

// The catalogue of one database as the Access driver describes its tables; the
// tables named in `claves` get that primary key, the rest none.
std::vector<GuionSql::Tabla> catalogo(const std::vector<tesmora::DefinicionTabla>& tablas,
                                      const std::map<QString, QStringList>& claves = {}) {
  std::vector<GuionSql::Tabla> resultado;
  for (const tesmora::DefinicionTabla& tabla : tablas) {
    GuionSql::Tabla t;
    t.nombre = tabla.Nombre;
    for (const engine::FieldDef& campo : tabla.Campos) {
      QSqlField columna(campo.Name, tipoQt(campo.Type), tabla.Nombre);
      columna.setSqlType(codigoOdbc(campo.Type));
      if (campo.Type == FieldType::Text) columna.setLength(campo.Size);
      columna.setRequiredStatus(campo.Required ? QSqlField::Required : QSqlField::Optional);
      t.columnas.push_back(columna);
    }
    if (const auto clave = claves.find(tabla.Nombre); clave != claves.end())
      t.clave = clave->second;
    resultado.push_back(std::move(t));
  }
  return resultado;
}

// An engine whose databases are the SQL backend with the Access dialect over the
// recording driver: one script per file, shared by every opening of that file.
class MotorAccessGrabado final : public engine::Engine {
 public:
  void anade(const QString& fichero, std::shared_ptr<GuionSql> guion) {
    guiones_.emplace_back(fichero, std::move(guion));
  }

  std::unique_ptr<engine::Database> OpenDatabase(const QString& fileName) override {
    for (const auto& [fichero, guion] : guiones_) {
      if (fichero.compare(fileName, Qt::CaseInsensitive) != 0) continue;
      static int conexiones = 0;
      const QString nombre = QStringLiteral("configuracion-access-%1").arg(++conexiones);
      auto conexion = std::make_shared<sql::SqlConnection>(
          sql::makeAccessDialect(), conexionGrabadora(guion, nombre), nombre, fileName);
      return sql::makeSqlDatabase(std::move(conexion), fileName);
    }
    throw engine::fileNotFound(fileName);
  }

  std::unique_ptr<engine::Database> CreateDatabase(const QString& fileName) override {
    throw engine::engineFailure(fileName, QStringLiteral("esta prueba no crea bases de datos"));
  }

 private:
  std::vector<std::pair<QString, std::shared_ptr<GuionSql>>> guiones_;
};

// A bound value as the failure messages and the comparisons show it: texts quoted,
// so that a number bound as text does not pass for a number.
QString valorGrabado(const QVariant& valor) {
  if (valor.isNull()) return QStringLiteral("Null");
  if (valor.metaType() == QMetaType::fromType<QString>())
    return QLatin1Char('\'') + valor.toString() + QLatin1Char('\'');
  return valor.toString();
}

QStringList valores(const SentenciaGrabada& sentencia) {
  QStringList texto;
  for (const QVariant& valor : sentencia.valores) texto.append(valorGrabado(valor));
  return texto;
}

std::string listado(const GuionSql& guion) {
  QString texto;
  for (const SentenciaGrabada& s : guion.sentencias) {
    texto += s.sql;
    if (!s.valores.isEmpty())
      texto += QStringLiteral("  <- ") + valores(s).join(QStringLiteral(", "));
    texto += QLatin1Char('\n');
  }
  return texto.toStdString();
}

// The statement shapes of Access SQL: a bracketed name, a list of them.
const QString kId = QStringLiteral(R"(\[[^\[\]]+\])");
const QString kLista = kId + QStringLiteral("(?:, ") + kId + QStringLiteral(")*");
// Terms of [field] = ?, [field] > ?, [field] IS [NOT] NULL, [field] <> 0, [field]
// = 0, StrComp([field], ?, 0) = 0, joined by AND and OR, grouped in parentheses.
const QString kCondicion =
    QStringLiteral(R"((?:\(|\)| |AND|OR|IS NOT NULL|IS NULL|= \?|> \?|<> 0|= 0|)") +
    QStringLiteral(R"(StrComp\()") + kId + QStringLiteral(R"(, \?, 0\) = 0|)") + kId +
    QStringLiteral(")+");

struct Forma {
  const char* nombre;
  QString patron;
};

const std::vector<Forma>& formasAccess() {
  static const std::vector<Forma> formas = {
      {"SELECT", QStringLiteral("SELECT (?:TOP 1 )?") + kLista + QStringLiteral(" FROM ") + kId +
                     QStringLiteral("(?: WHERE ") + kCondicion + QStringLiteral(")?(?: ORDER BY ") +
                     kId + QStringLiteral("(?: DESC)?(?:, ") + kId +
                     QStringLiteral("(?: DESC)?)*)?")},
      {"COUNT", QStringLiteral(R"(SELECT COUNT\(\*\) FROM )") + kId + QStringLiteral(" WHERE ") +
                    kCondicion},
      {"INSERT", QStringLiteral("INSERT INTO ") + kId + QStringLiteral(R"( \()") + kLista +
                     QStringLiteral(R"(\) VALUES \(\?(?:, \?)*\))")},
      {"UPDATE", QStringLiteral("UPDATE ") + kId + QStringLiteral(" SET ") + kId +
                     QStringLiteral(R"( = \?(?:, )") + kId + QStringLiteral(R"( = \?)* WHERE )") +
                     kCondicion},
      {"DELETE", QStringLiteral("DELETE FROM ") + kId + QStringLiteral(" WHERE ") + kCondicion},
      {"IDENTITY", QStringLiteral("SELECT @@IDENTITY")},
      {"MAX", QStringLiteral(R"(SELECT MAX\()") + kId + QStringLiteral(R"(\) FROM )") + kId},
      {"BEGIN", QStringLiteral("BEGIN TRANSACTION")},
      {"COMMIT", QStringLiteral("COMMIT")},
      {"ADD COLUMN",
       QStringLiteral("ALTER TABLE ") + kId + QStringLiteral(" ADD COLUMN ") + kId +
           QStringLiteral(R"( (?:TEXT\(\d+\)|MEMO|YESNO|SMALLINT|LONG|DOUBLE)(?: NOT NULL)?)") +
           QStringLiteral(R"((?: DEFAULT (?:'(?:[^']|'')*'|True|False|-?[0-9.eE+-]+))?)")},
      {"DROP COLUMN", QStringLiteral("ALTER TABLE ") + kId + QStringLiteral(" DROP COLUMN ") + kId},
  };
  return formas;
}

// What SQLite takes and Jet refuses, looked for outside the [names] (a field may
// well be called HoraLimite).
const char* const kDeSqlite[] = {R"(\bLIMIT\b)",           R"(\browid\b)",  "DEFAULT VALUES",
                                 R"(\bBEGIN IMMEDIATE\b)", R"(\bPRAGMA\b)", R"(\bsqlite_)"};

::testing::AssertionResult esAccess(const SentenciaGrabada& sentencia) {
  if (sentencia.sql.contains(QLatin1Char('"')))
    return ::testing::AssertionFailure() << "contiene comillas dobles";
  QString sinNombres = sentencia.sql;
  sinNombres.remove(QRegularExpression(kId));
  for (const char* ajeno : kDeSqlite) {
    const QRegularExpression patron(QString::fromUtf8(ajeno),
                                    QRegularExpression::CaseInsensitiveOption);
    if (sinNombres.contains(patron)) return ::testing::AssertionFailure() << "contiene " << ajeno;
  }
  bool conForma = false;
  for (const Forma& forma : formasAccess()) {
    const QRegularExpression patron(QRegularExpression::anchoredPattern(forma.patron));
    EXPECT_TRUE(patron.isValid()) << forma.nombre << ": " << patron.errorString().toStdString();
    conForma = conForma || patron.match(sentencia.sql).hasMatch();
  }
  if (!conForma) return ::testing::AssertionFailure() << "no tiene ninguna forma de Access";
  const auto marcas = sentencia.sql.count(QLatin1Char('?'));
  if (marcas != sentencia.valores.size()) {
    return ::testing::AssertionFailure()
           << marcas << " '?' y " << sentencia.valores.size() << " valores";
  }
  return ::testing::AssertionSuccess();
}

void compruebaAccess(const GuionSql& guion, const char* base) {
  for (const SentenciaGrabada& sentencia : guion.sentencias) {
    EXPECT_TRUE(esAccess(sentencia)) << base << ": " << sentencia.sql.toStdString();
  }
}

// The statements that change something, and the transaction calls, in order: each
// as its verb and table ("INSERT INTO [Concursos]").
QStringList escrituras(const GuionSql& guion) {
  static const QRegularExpression cabeza(QStringLiteral(
      R"(^(?:BEGIN TRANSACTION|COMMIT|ROLLBACK|(?:INSERT INTO|UPDATE|DELETE FROM|ALTER TABLE) )"
      R"(\[[^\]]+\]))"));
  QStringList lista;
  for (const SentenciaGrabada& s : guion.sentencias) {
    const QRegularExpressionMatch encontrada = cabeza.match(s.sql);
    if (encontrada.hasMatch()) lista.append(encontrada.captured(0));
  }
  return lista;
}

std::vector<SentenciaGrabada> empiezanPor(const GuionSql& guion, const QString& inicio) {
  std::vector<SentenciaGrabada> encontradas;
  for (const SentenciaGrabada& s : guion.sentencias) {
    if (s.sql.startsWith(inicio)) encontradas.push_back(s);
  }
  return encontradas;
}

// The value bound to `columna` in an INSERT.
QString valorInsertado(const SentenciaGrabada& insert, const QString& columna) {
  const qsizetype abre = insert.sql.indexOf(QLatin1Char('('));
  const qsizetype cierra = insert.sql.indexOf(QLatin1Char(')'), abre);
  const QStringList columnas =
      insert.sql.mid(abre + 1, cierra - abre - 1).split(QStringLiteral(", "));
  const qsizetype posicion = columnas.indexOf(columna);
  if (posicion < 0 || posicion >= insert.valores.size()) return QStringLiteral("(sin valor)");
  return valorGrabado(insert.valores[posicion]);
}

const QString kLibro = QStringLiteral("ZELANDRA25");
const QString kFicheroConcursos = QStringLiteral("ConcursosDeZELANDRA25.Mdb");
const QString kFicheroLibro = QStringLiteral("LibroDeZELANDRA25.Mdb");

constexpr int kUltimo = 41;
constexpr int kActivo = 39;  // another contest is active: the old row is named by both values
constexpr int kNuevo = 42;
constexpr int kAnterior = 37;  // the earlier ZELANDRA 2025

// A Concursos row as a SELECT returns it, field by field: Yes/No No but at the
// positions in `si`, nothing stored but the number, the name and the edition.
QVariantList filaConcursos(int numero, std::initializer_list<int> si = {}) {
  const std::vector<engine::FieldDef> campos =
      tesmora::camposConcursos(tesmora::DisenoConcursos::Actual);
  QVariantList fila;
  for (std::size_t p = 0; p < campos.size(); ++p) {
    const engine::FieldDef& campo = campos[p];
    if (campo.Name == QLatin1String("NumeroOrden")) {
      fila.append(numero);
    } else if (campo.Name == QLatin1String("Concurso")) {
      fila.append(QStringLiteral("ZELANDRA"));
    } else if (campo.Name == QLatin1String("Edicion")) {
      fila.append(QStringLiteral("2025"));
    } else if (campo.Type == FieldType::YesNo) {
      // The Access driver gives a Yes/No as a bool.
      fila.append(std::find(si.begin(), si.end(), static_cast<int>(p)) != si.end());
    } else {
      fila.append(QVariant());
    }
  }
  return fila;
}

const QString kUpdateControl = QStringLiteral(
    "UPDATE [ControlConcursos] SET [UltimoConcurso] = ?, [ConcursoActivo] = ? "
    "WHERE [UltimoConcurso] = ? AND [ConcursoActivo] = ?");

// The writes of a configuration after the earlier one, if any, is gone.
const QStringList kEscriturasDeLaConfiguracion = {QStringLiteral("INSERT INTO [Concursos]"),
                                                  QStringLiteral("INSERT INTO [ListaEspeciales]"),
                                                  QStringLiteral("INSERT INTO [ListaEspeciales]"),
                                                  QStringLiteral("INSERT INTO [ResumenCabrillo]"),
                                                  QStringLiteral("UPDATE [ControlConcursos]"),
                                                  QStringLiteral("COMMIT")};

// The registry names a book; its log book has a base station in Burgos; the
// contest database numbered 41 contests. Concursos is keyed by its number;
// ControlConcursos and EstacionBase have no key, so their rows are named by their
// values.
class ConfiguracionEnAccessTest : public ::testing::Test {
 protected:
  ConfiguracionEnAccessTest() {
    registro_->tablas = catalogo(tesmora::tablasRegistro());
    registro_->respuestas = {{QStringLiteral("FROM [LibroActual]"), {{kLibro}}}};

    libro_->tablas = catalogo(tesmora::tablasLibro(tesmora::DisenoLibro::Nuevo));
    libro_->respuestas = {{QStringLiteral("FROM [EstacionBase]"),
                           {{QStringLiteral("EA1ABC"), QStringLiteral("IN71"),
                             QStringLiteral("BURGOS"), QStringLiteral("09059")}}}};

    concursos_->tablas = catalogo(tesmora::tablasConcursos(tesmora::DisenoConcursos::Actual),
                                  {{QStringLiteral("Concursos"), {QStringLiteral("NumeroOrden")}}});
    const QString control = QStringLiteral("[ConcursoActivo] FROM [ControlConcursos]");
    concursos_->respuestas = {
        // Read to number the new contest, and read again before it is changed.
        {control, {{kUltimo, kActivo}}},
        {control, {{kUltimo, kActivo}}},
        {QStringLiteral("SELECT COUNT(*) FROM [ControlConcursos]"), {{1}}},
    };

    motor_.anade(tesmora::LibrosGuardia, registro_);
    motor_.anade(kFicheroConcursos, concursos_);
    motor_.anade(kFicheroLibro, libro_);
  }

  // Every statement of the three databases is Access SQL binding only values the
  // Access driver takes, and the run used every answer it was given.
  void compruebaTodo() {
    compruebaAccess(*registro_, "registro");
    compruebaAccess(*libro_, "libro");
    compruebaAccess(*concursos_, "concursos");
    for (const auto* guion : {registro_.get(), libro_.get(), concursos_.get()}) {
      EXPECT_EQ(rechazosDeAccess(*guion), QStringList());
      for (const GuionSql::Respuesta& r : guion->respuestas)
        ADD_FAILURE() << "respuesta sin usar: " << r.contiene.toStdString();
    }
    EXPECT_EQ(escrituras(*registro_), QStringList());
    EXPECT_EQ(escrituras(*libro_), QStringList());
  }

  // The new row under 42, and ControlConcursos moved from its old values to 42.
  void compruebaNumeracion() {
    const std::vector<SentenciaGrabada> insert =
        empiezanPor(*concursos_, QStringLiteral("INSERT INTO [Concursos] "));
    ASSERT_EQ(insert.size(), 1u) << listado(*concursos_);
    EXPECT_EQ(valorInsertado(insert[0], QStringLiteral("[NumeroOrden]")), QString::number(kNuevo));
    EXPECT_EQ(valorInsertado(insert[0], QStringLiteral("[Concurso]")),
              QStringLiteral("'ZELANDRA'"));
    EXPECT_EQ(valorInsertado(insert[0], QStringLiteral("[Edicion]")), QStringLiteral("'2025'"));

    const std::vector<SentenciaGrabada> update =
        empiezanPor(*concursos_, QStringLiteral("UPDATE [ControlConcursos]"));
    ASSERT_EQ(update.size(), 1u) << listado(*concursos_);
    EXPECT_EQ(update[0].sql, kUpdateControl);
    EXPECT_EQ(valores(update[0]),
              (QStringList{QString::number(kNuevo), QString::number(kNuevo),
                           QString::number(kUltimo), QString::number(kActivo)}));
  }

  std::shared_ptr<GuionSql> registro_ = std::make_shared<GuionSql>();
  std::shared_ptr<GuionSql> libro_ = std::make_shared<GuionSql>();
  std::shared_ptr<GuionSql> concursos_ = std::make_shared<GuionSql>();
  MotorAccessGrabado motor_;
};

TEST_F(ConfiguracionEnAccessTest, PrimeraConfiguracionEnUnaTransaccion) {
  Programa p(motor_);
  ASSERT_TRUE(p.formulario.Form_Load());

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado) << listado(*concursos_);

  EXPECT_EQ(p.mensajes.textos(), QStringList{QStringLiteral("El concurso ha sido configurado")});
  EXPECT_FALSE(p.e().AceptarDisponible);
  EXPECT_TRUE(p.e().CancelarDisponible);
  EXPECT_FALSE(p.e().cerrada);
  EXPECT_FALSE(p.e().BaseConcursos->InTransaction());

  compruebaTodo();
  QStringList esperadas{QStringLiteral("BEGIN TRANSACTION")};
  esperadas += kEscriturasDeLaConfiguracion;
  EXPECT_EQ(escrituras(*concursos_), esperadas) << listado(*concursos_);
  ASSERT_FALSE(concursos_->sentencias.empty());
  EXPECT_EQ(concursos_->sentencias.back().sql, QStringLiteral("COMMIT"));
  compruebaNumeracion();
}

const QString kBusqueda = QStringLiteral(
    "FROM [Concursos] WHERE StrComp([Concurso], ?, 0) = 0 AND "
    "StrComp([Edicion], ?, 0) = 0");

TEST_F(ConfiguracionEnAccessTest, SustituyeLaDelMismoNombreYEdicion) {
  // Found while the questions wait, and found again, the same, once the
  // transaction holds the database.
  concursos_->respuestas.insert(
      concursos_->respuestas.begin(),
      {{kBusqueda, {filaConcursos(kAnterior)}}, {kBusqueda, {filaConcursos(kAnterior)}}});
  Programa p(motor_);
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado) << listado(*concursos_);

  ASSERT_EQ(p.mensajes.mostrados().size(), 3u);
  EXPECT_EQ(p.mensajes.mostrados()[0].botones, Botones::SiNo);
  EXPECT_EQ(p.mensajes.mostrados()[1].texto,
            QStringLiteral("De verdad quiere RE-CONFIGURAR este CONCURSO"));
  EXPECT_EQ(p.mensajes.mostrados()[2].texto, QStringLiteral("El concurso ha sido configurado"));

  compruebaTodo();
  // The lookup compares the name and the edition as values, exactly: Jet's = would
  // take "Zelandra" for "ZELANDRA".
  const std::vector<SentenciaGrabada> busqueda =
      empiezanPor(*concursos_, QStringLiteral("SELECT TOP 1 [NumeroOrden], "));
  ASSERT_GE(busqueda.size(), 2u);
  for (int i : {0, 1}) {
    EXPECT_TRUE(busqueda[i].sql.endsWith(QLatin1Char(' ') + kBusqueda +
                                         QStringLiteral(" ORDER BY [NumeroOrden]")))
        << busqueda[i].sql.toStdString();
    EXPECT_EQ(valores(busqueda[i]), (QStringList{"'ZELANDRA'", "'2025'"}));
  }
  // The second lookup runs inside the transaction, before the first deletion.
  const auto posicion = [this](const QString& inicio) {
    for (std::size_t i = 0; i < concursos_->sentencias.size(); ++i) {
      if (concursos_->sentencias[i].sql.startsWith(inicio)) return static_cast<long>(i);
    }
    return -1L;
  };
  const long empieza = posicion(QStringLiteral("BEGIN TRANSACTION"));
  ASSERT_GE(empieza, 0);
  EXPECT_TRUE(concursos_->sentencias[static_cast<std::size_t>(empieza) + 1].sql.startsWith(
      QStringLiteral("SELECT TOP 1 [NumeroOrden], ")));

  // The earlier contest goes inside the same transaction as the new one, before it.
  QStringList esperadas{QStringLiteral("BEGIN TRANSACTION"),
                        QStringLiteral("DELETE FROM [Concursos]")};
  for (const QString& tabla : kTablasDelConcurso)
    esperadas.append(QStringLiteral("DELETE FROM [%1]").arg(tabla));
  esperadas += kEscriturasDeLaConfiguracion;
  EXPECT_EQ(escrituras(*concursos_), esperadas) << listado(*concursos_);
  const std::vector<SentenciaGrabada> borrados =
      empiezanPor(*concursos_, QStringLiteral("DELETE FROM "));
  ASSERT_EQ(borrados.size(), 9u);
  for (const SentenciaGrabada& borrado : borrados) {
    EXPECT_TRUE(borrado.sql.endsWith(QStringLiteral("] WHERE [NumeroOrden] = ?")))
        << borrado.sql.toStdString();
    EXPECT_EQ(valores(borrado), QStringList{QString::number(kAnterior)})
        << borrado.sql.toStdString();
  }
  compruebaNumeracion();
}

// A province list makes the writer read the stored new row back by its number,
// to see whether the participant's own province is to be marked (position 95).
TEST_F(ConfiguracionEnAccessTest, LaListaDeProvinciasLeeLaFilaNuevaPorSuNumero) {
  concursos_->respuestas.push_back(
      {QStringLiteral("FROM [Concursos] WHERE [NumeroOrden] = ?"), {filaConcursos(kNuevo, {95})}});
  Programa p(motor_);
  ASSERT_TRUE(p.formulario.Form_Load());
  ASSERT_EQ(p.e().Referencia, QStringLiteral("BU"));
  p.e().Listaprov.AddItem(QStringLiteral("BU"));
  p.e().Listaprov.AddItem(QStringLiteral("VA"));

  ASSERT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::Configurado) << listado(*concursos_);

  compruebaTodo();
  const std::vector<SentenciaGrabada> lectura = empiezanPor(
      *concursos_, QStringLiteral("SELECT TOP 1 [NumeroOrden], [Concurso], [Edicion], "));
  // Lookup, lookup again under the lock, the table, the new row.
  ASSERT_EQ(lectura.size(), 4u) << listado(*concursos_);
  EXPECT_TRUE(lectura[3].sql.endsWith(
      QStringLiteral(" FROM [Concursos] WHERE [NumeroOrden] = ? ORDER BY [NumeroOrden]")))
      << lectura[3].sql.toStdString();
  EXPECT_EQ(valores(lectura[3]), QStringList{QString::number(kNuevo)});

  const std::vector<SentenciaGrabada> provincias =
      empiezanPor(*concursos_, QStringLiteral("INSERT INTO [ListaProv] "));
  ASSERT_EQ(provincias.size(), 2u) << listado(*concursos_);
  for (const SentenciaGrabada& s : provincias) {
    EXPECT_EQ(s.sql, QStringLiteral("INSERT INTO [ListaProv] ([NumeroOrden], [CodigoProv], "
                                    "[ProvExcluida]) VALUES (?, ?, ?)"));
  }
  EXPECT_EQ(valores(provincias[0]), (QStringList{"42", "'BU'", "1"}));
  EXPECT_EQ(valores(provincias[1]), (QStringList{"42", "'VA'", "0"}));
}

// The earlier configuration changed while the questions waited (another program
// replaced it): nothing is deleted or written, the user is told, and the
// transaction taken to look again is rolled back.
TEST_F(ConfiguracionEnAccessTest, SiLaAnteriorCambiaMientrasPreguntaNoSeEscribeNada) {
  concursos_->respuestas = {{kBusqueda, {filaConcursos(kAnterior)}},
                            {kBusqueda, {filaConcursos(kAnterior + 1)}}};
  Programa p(motor_);
  ASSERT_TRUE(p.formulario.Form_Load());
  p.mensajes.responde({Respuesta::Si, Respuesta::Si});

  EXPECT_EQ(p.formulario.Aceptar_Click(), ResultadoAceptar::CambioEntretanto)
      << listado(*concursos_);

  ASSERT_EQ(p.mensajes.mostrados().size(), 3u);
  EXPECT_TRUE(p.mensajes.mostrados()[2].texto.contains(QStringLiteral("ha cambiado")));
  EXPECT_TRUE(p.e().AceptarDisponible);
  EXPECT_TRUE(p.e().CancelarDisponible);
  EXPECT_EQ(escrituras(*concursos_),
            (QStringList{QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("ROLLBACK")}))
      << listado(*concursos_);
}

// A contest database of the older layout is brought up to date at start-up, each
// layout change on its own (Jet locks a table changed inside a transaction until
// it ends), in Access SQL binding nothing Access refuses.
TEST_F(ConfiguracionEnAccessTest, LasActualizacionesDelArranqueVanCadaUnaPorSuCuenta) {
  concursos_->tablas = catalogo(tesmora::tablasConcursos(tesmora::DisenoConcursos::Antiguo),
                                {{QStringLiteral("Concursos"), {QStringLiteral("NumeroOrden")}}});
  concursos_->respuestas.clear();
  Programa p(motor_);
  ASSERT_TRUE(p.formulario.Form_Load());

  compruebaTodo();
  QStringList esperadas;
  for (int i = 0; i < 2; ++i) esperadas.append(QStringLiteral("ALTER TABLE [ListaEspeciales]"));
  for (int i = 0; i < 2 + 5 + 6; ++i) esperadas.append(QStringLiteral("ALTER TABLE [Concursos]"));
  EXPECT_EQ(escrituras(*concursos_), esperadas) << listado(*concursos_);
}

}  // namespace
}  // namespace zelandra::testing
