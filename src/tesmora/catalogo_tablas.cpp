// SPDX-License-Identifier: GPL-3.0-or-later
#include "tesmora/catalogo_tablas.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace zelandra::tesmora {

namespace {

// Builds the layouts of the three databases in memory, as lists of field definitions whose index
// is the field's position in its table. Small factories fix type, size, empty-string rule and
// default; the table builders append their results in order, and the tablas functions group them
// by database. The older contest layout is derived from the current one. The groups of added
// fields are shared with the upgrade routines, so a table built new and one upgraded take those
// fields from the same definitions.
engine::FieldDef texto(const QString& nombre, int tamano, bool vacioPermitido = false) {
  return engine::makeField(nombre, engine::FieldType::Text, tamano, vacioPermitido);
}

// Allows the empty string as well as setting a default, so a row may hold "" explicitly.
engine::FieldDef textoConDefecto(const QString& nombre, int tamano, const QString& defecto) {
  engine::FieldDef campo = texto(nombre, tamano, true);
  campo.DefaultValue = defecto;
  return campo;
}

// Tesmora's own Yes/No and number fields start at No and 0, as Access makes them.
engine::FieldDef siNo(const QString& nombre) {
  engine::FieldDef definicion = engine::makeField(nombre, engine::FieldType::YesNo);
  definicion.DefaultValue = false;
  return definicion;
}

// The default is a std::int16_t rather than a plain int, to match the field's 16-bit type.
engine::FieldDef entero16(const QString& nombre) {
  engine::FieldDef definicion = engine::makeField(nombre, engine::FieldType::Integer16);
  definicion.DefaultValue = std::int16_t{0};
  return definicion;
}

// Sets no default, unlike siNo() and entero16().
engine::FieldDef entero32(const QString& nombre) {
  return engine::makeField(nombre, engine::FieldType::Integer32);
}

// The contest number that ties the rows of the per-contest tables to their row in Concursos. It is
// a plain 32-bit integer here, with nothing marking it as automatic.
engine::FieldDef numeroOrden() {
  return entero32(QStringLiteral("NumeroOrden"));
}

// Pads to two digits: ("Opcion", 9) gives "Opcion09" and ("Valor", 61) gives "Valor61".
QString conNumero(const char* raiz, int n) {
  return QString::fromLatin1(raiz) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Matches by exact name alone, ignoring type and size. A name that is absent is passed over, and
// the order of the remaining fields is kept.
void quita(std::vector<engine::FieldDef>& campos, const std::vector<engine::FieldDef>& quitados) {
  for (const engine::FieldDef& quitado : quitados) {
    std::erase_if(campos,
                  [&](const engine::FieldDef& campo) { return campo.Name == quitado.Name; });
  }
}

// `anadidos` must not be the same vector as `campos`, since inserting a vector's own range into
// itself is undefined.
void anade(std::vector<engine::FieldDef>& campos, const std::vector<engine::FieldDef>& anadidos) {
  campos.insert(campos.end(), anadidos.begin(), anadidos.end());
}

// Concursos as the current program version makes it. Positions 0..80 take text;
// the options that Tesmora keeps as numbers (46, 61..80) take "0"/"1" as text and
// rely on the engine's conversion.
std::vector<engine::FieldDef> concursosActual() {
  // Each push_back fixes a position, so inserting or dropping one shifts all later fields away
  // from the constants in PosicionConcursos. The numbers in the generated names are those
  // positions.
  std::vector<engine::FieldDef> c;
  c.push_back(numeroOrden());
  c.push_back(texto(QStringLiteral("Concurso"), 50));
  c.push_back(texto(QStringLiteral("Edicion"), 10));
  c.push_back(texto(QStringLiteral("ModoConcurso"), 10));
  c.push_back(texto(QStringLiteral("Descripcion"), 50, true));
  c.push_back(texto(QStringLiteral("FechaInicio"), 10));
  c.push_back(texto(QStringLiteral("HoraInicio"), 5));
  c.push_back(texto(QStringLiteral("FechaFin"), 10));
  c.push_back(texto(QStringLiteral("HoraFin"), 5));
  // Nine fields (0..8) come before, so Opcion09 lands at position 9 and Opcion43 at 43; HoraLimite
  // then takes 44.
  for (int n = 9; n <= 43; ++n) c.push_back(texto(conNumero("Opcion", n), 2));
  c.push_back(texto(QStringLiteral("HoraLimite"), 5));
  c.push_back(texto(QStringLiteral("MiReferencia"), 10));
  c.push_back(entero16(QStringLiteral("PuntosBase")));
  c.push_back(texto(conNumero("Opcion", 47), 2));
  c.push_back(texto(QStringLiteral("LocatorConcurso"), 8, true));
  c.push_back(texto(QStringLiteral("CategoriaConcurso"), 50));
  c.push_back(texto(QStringLiteral("UbicacionFija"), 2));
  c.push_back(texto(QStringLiteral("UbicacionTransportable"), 2));
  c.push_back(texto(QStringLiteral("DistritoSalida"), 10, true));
  for (int n = 53; n <= 59; ++n) c.push_back(texto(conNumero("Opcion", n), 2));
  c.push_back(texto(QStringLiteral("Observaciones"), 50, true));
  // Positions 61..78; TipoParticipante takes 79, and Valor80 ends the part that is written as
  // text.
  for (int n = 61; n <= 78; ++n) c.push_back(entero16(conNumero("Valor", n)));
  c.push_back(entero16(QStringLiteral("TipoParticipante")));
  c.push_back(entero16(conNumero("Valor", 80)));

  // Adds 43 fields, Marca81..Marca123. Names match positions only because exactly 81 fields are
  // already in the list.
  for (int n = PosicionConcursos::PrimerSiNo; n <= PosicionConcursos::UltimoSiNoFijo; ++n) {
    c.push_back(siNo(conNumero("Marca", n)));
  }
  // Renames a field in place, keeping its Yes/No type and its default. The position is not
  // range-checked, so the field must already have been added.
  const auto nombra = [&](int posicion, const char* nombre) {
    c[static_cast<std::size_t>(posicion)].Name = QString::fromLatin1(nombre);
  };
  // Marca86 becomes PrimerNumero here, and the calls below work alike.
  nombra(86, "PrimerNumero");
  nombra(87, "PrimeraLetra");
  nombra(88, "SegundaLetra");
  nombra(89, "TerceraLetra");
  nombra(90, "UltimaLetra");
  nombra(PosicionConcursos::ProvinciaPropiaExcluida, "ProvinciaPropiaExcluida");
  nombra(PosicionConcursos::DistritoPropioExcluido, "DistritoPropioExcluido");

  // These two groups must stay last and in this order: the literals take 124 and 125, the modes
  // 126..131, which makes 132 fields.
  anade(c, camposLiterales());
  anade(c, camposModosNuevos());
  return c;
}

// The older Concursos: what the upgrades add is missing, and the five user modes of
// the time close the table.
std::vector<engine::FieldDef> concursosAntiguo() {
  // 132 fields less 2 literals and 6 new modes leave 124, so ModoUser6 lands at position 124 and
  // the five old modes bring the total to 129.
  std::vector<engine::FieldDef> c = concursosActual();
  quita(c, camposLiterales());
  quita(c, camposModosNuevos());
  for (const QString& nombre : camposModosAntiguos()) c.push_back(texto(nombre, 2, true));
  return c;
}

// The added fields go at the end, where the upgrade routines append them too.
std::vector<engine::FieldDef> listaEspeciales(DisenoConcursos diseno) {
  std::vector<engine::FieldDef> c{numeroOrden(),
                                  texto(QStringLiteral("Estacion"), 15),
                                  texto(QStringLiteral("Prefijo"), 10),
                                  texto(QStringLiteral("Distrito"), 10),
                                  texto(QStringLiteral("Provincia"), 10),
                                  entero16(QStringLiteral("Puntos"))};
  switch (diseno) {
    case DisenoConcursos::Antiguo:
      break;
    case DisenoConcursos::Actual:
      anade(c, camposEspecialesNuevos());
      break;
  }
  return c;
}

// Yields 35 fields: 11 written out, 6 Yes/No, 12 numbers and 6 off-time texts.
std::vector<engine::FieldDef> resumenCabrillo() {
  std::vector<engine::FieldDef> c{
      numeroOrden(),
      texto(QStringLiteral("Concurso"), 50),
      texto(QStringLiteral("Categoria"), 50),
      texto(QStringLiteral("Overlay"), 30),
      texto(QStringLiteral("Banda"), 30),
      texto(QStringLiteral("Potencia"), 30),
      texto(QStringLiteral("Modo"), 30),
      textoConDefecto(QStringLiteral("Asistido"), 20, QStringLiteral("NON-ASSISTED")),
      textoConDefecto(QStringLiteral("Estacion"), 20, QStringLiteral("FIXED")),
      textoConDefecto(QStringLiteral("Time"), 20, QStringLiteral("24-HOURS")),
      textoConDefecto(QStringLiteral("Tx"), 20, QStringLiteral("ONE"))};
  for (const char* nombre :
       {"RstEnv", "NumeralEnv", "LetrasEnv", "RstRec", "NumeralRec", "LetrasRec"}) {
    c.push_back(siNo(QString::fromLatin1(nombre)));
  }
  for (const char* nombre :
       {"MiIndicativo", "MiRst", "MiNumero", "MisLetras", "SuIndicativo", "SuRst", "SuNumero",
        "SusLetras", "MiLocator", "SuLocator", "LocatorEnv", "LocatorRec"}) {
    c.push_back(entero16(QString::fromLatin1(nombre)));
  }
  // All three starts precede all three ends, so a start and its end lie three positions apart.
  for (int n = 1; n <= 3; ++n)
    c.push_back(texto(QStringLiteral("OffTimeInicio%1").arg(n), 20, true));
  for (int n = 1; n <= 3; ++n)
    c.push_back(texto(QStringLiteral("OffTimeFinal%1").arg(n), 20, true));
  return c;
}

// ModoUsuario5 is the one difference between the designs, and it is the field
// CompruebaModosUsuario() looks for.
std::vector<engine::FieldDef> banda(DisenoLibro diseno) {
  std::vector<engine::FieldDef> c{texto(QStringLiteral("Banda"), 10)};
  const int modos = diseno == DisenoLibro::Nuevo ? 5 : 4;
  for (int n = 1; n <= modos; ++n)
    c.push_back(texto(QStringLiteral("ModoUsuario%1").arg(n), 10, true));
  return c;
}

}  // namespace

// The fields the upgrades add take "" and have no default, as the program that
// added them made them.
std::vector<engine::FieldDef> camposEspecialesNuevos() {
  // The order matters beyond the layout: the upgrade routines pick Banda as at(0) and PuntosRef as
  // at(1).
  return {texto(QStringLiteral("Banda"), 6, true), texto(QStringLiteral("PuntosRef"), 6, true)};
}

// Calls makeField directly because siNo() would give these fields a default of No.
std::vector<engine::FieldDef> camposLiterales() {
  return {engine::makeField(QStringLiteral("LiteralFijo"), engine::FieldType::YesNo),
          engine::makeField(QStringLiteral("LiteralVariable"), engine::FieldType::YesNo)};
}

// Six fields, 5 to 10, while the old group has five, 6 to 10. ModoNuevoUser5 must stay first:
// while it is absent, the upgrade deletes the old modes.
std::vector<engine::FieldDef> camposModosNuevos() {
  std::vector<engine::FieldDef> campos;
  for (int n = 5; n <= 10; ++n)
    campos.push_back(texto(QStringLiteral("ModoNuevoUser%1").arg(n), 2, true));
  return campos;
}

QStringList camposModosAntiguos() {
  QStringList nombres;
  for (int n = 6; n <= 10; ++n) nombres.append(QStringLiteral("ModoUser%1").arg(n));
  return nombres;
}

// The cases cover both designs; the empty list after the switch is reached only by a value outside
// the enum.
std::vector<engine::FieldDef> camposConcursos(DisenoConcursos diseno) {
  switch (diseno) {
    case DisenoConcursos::Antiguo:
      return concursosAntiguo();
    case DisenoConcursos::Actual:
      return concursosActual();
  }
  return {};
}

// `diseno` affects only Concursos and ListaEspeciales; the other eight tables are alike in both
// designs.
std::vector<DefinicionTabla> tablasConcursos(DisenoConcursos diseno) {
  namespace T = TablaPorConcurso;
  // Serves the tables that hold just a contest number and one value.
  const auto lista = [](const QString& tabla, engine::FieldDef campo) {
    return DefinicionTabla{tabla, {numeroOrden(), std::move(campo)}};
  };
  return {
      {QStringLiteral("Concursos"), camposConcursos(diseno)},
      {QStringLiteral("ControlConcursos"),
       {entero32(QStringLiteral("UltimoConcurso")), entero32(QStringLiteral("ConcursoActivo"))}},
      {T::ListaEspeciales, listaEspeciales(diseno)},
      lista(T::ListaPrefijos, texto(QStringLiteral("Prefijo"), 10)),
      lista(T::ListaCq, entero16(QStringLiteral("CqExcluido"))),
      lista(T::ListaPaises, texto(QStringLiteral("DxccExcluido"), 10)),
      {T::ListaDistritos,
       {numeroOrden(), texto(QStringLiteral("CodigoDistrito"), 10),
        siNo(QStringLiteral("DistritoExcluido"))}},
      {T::ListaProv,
       {numeroOrden(), texto(QStringLiteral("CodigoProv"), 10),
        siNo(QStringLiteral("ProvExcluida"))}},
      {T::ResumenCabrillo, resumenCabrillo()},
      {T::ConfiguracionCw,
       {numeroOrden(), entero16(QStringLiteral("VelocidadCw")),
        texto(QStringLiteral("MensajeCq"), 50, true)}},
  };
}

std::vector<DefinicionTabla> tablasLibro(DisenoLibro diseno) {
  return {
      {QStringLiteral("EstacionBase"),
       {texto(QStringLiteral("Indicativo"), 15, true), texto(QStringLiteral("QraLocator"), 8, true),
        texto(QStringLiteral("Provincia"), 30, true),
        texto(QStringLiteral("CodigoMunicipio"), 10, true)}},
      {QStringLiteral("Banda"), banda(diseno)},
  };
}

std::vector<DefinicionTabla> tablasRegistro() {
  return {{QStringLiteral("LibroActual"), {texto(QStringLiteral("LibroActual"), 50, true)}}};
}

// Returns a copy, so `tablas` may be a temporary, as in camposDe(tablasRegistro(), "LibroActual").
// The name must match in case too.
std::vector<engine::FieldDef> camposDe(const std::vector<DefinicionTabla>& tablas,
                                       const QString& tabla) {
  const auto encontrada = std::find_if(tablas.begin(), tablas.end(),
                                       [&](const DefinicionTabla& t) { return t.Nombre == tabla; });
  if (encontrada == tablas.end()) {
    throw std::invalid_argument("tabla desconocida en el catálogo: " + tabla.toStdString());
  }
  return encontrada->Campos;
}

// The order differs from the creation order in tablasConcursos(). ControlConcursos is left out as
// well: it has no NumeroOrden to select rows by.
QStringList tablasPorConcurso() {
  namespace T = TablaPorConcurso;
  return {T::ListaProv,       T::ListaDistritos, T::ListaPaises,     T::ListaPrefijos,
          T::ListaEspeciales, T::ListaCq,        T::ResumenCabrillo, T::ConfiguracionCw};
}

// Only describes the search, comparing both fields with the texts as given; running it is left to
// the caller.
engine::Query consultaDuplicado(const QString& concurso, const QString& edicion) {
  return engine::Query{
      QStringLiteral("Concursos"),
      {{QStringLiteral("Concurso"), concurso}, {QStringLiteral("Edicion"), edicion}}};
}

}  // namespace zelandra::tesmora
