// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/estado_ventana.h"
#include "configuration/mensajes.h"
#include "engine/engine.h"
#include "tesmora/actualizaciones.h"
#include "tesmora/localiza_ficheros.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The window ZELANDRA without its screen: where each part of it lives.
//
//   start-up (load, activate, close)            formulario.cpp
//   locating the databases, layout upgrades     arranque_bases.cpp
//   base station                                estacion_base.cpp
//   category and province catalogs              catalogos_ventana.cpp
//   participant inputs and typed keys           entradas.cpp, participantes.h
//   contest definition                          definicion.cpp, datos_concurso.h
//   accept ("Aceptar y CONFIGURAR")             aceptar.cpp
//   replacing an earlier configuration          borrado.cpp
//   storing the contest row and activating it   grabacion.cpp
//   contest lists and exclusions                exclusiones.cpp
//   special stations                            especiales.cpp
//   Cabrillo summary                            resumen_cabrillo.cpp
//   choices without a screen, and what a
//   configuration would change (a preview)      vista_previa.h

namespace zelandra::configuration {

// How a click on "Aceptar y CONFIGURAR" ended, when it ended without an engine error.
enum class ResultadoAceptar {
  Configurado,       // "El concurso ha sido configurado"; only Cancelar available
  FaltaDistrito,     // message shown, focus on Distrito, nothing changed
  FaltaReferencia,   // message shown, focus on Referencia, nothing changed
  NoSustituido,      // No to the first question: the window closed, nothing changed
  NoConfirmado,      // Yes then No: the window waits again, nothing changed
  CambioEntretanto,  // the database changed while the questions waited: told, nothing
                     // changed, the window waits again
  TextoNoAdmitido,   // the district or the reference cannot be stored as it is (pasted
                     // control characters, too long for its field): told, focus on its
                     // box, nothing changed
};

// When the click's write transaction takes the write lock on the contest database.
// Where nobody waits between the questions (the command line answers from its
// options): before the lookup, so that of two runs at once one waits for the
// other. Where a person answers (the window): once the answers are in, the
// lookup run again then, since nothing may stay locked while the user reads, or
// Tesmora would wait too.
enum class Bloqueo { TrasLasPreguntas, DesdeLaBusqueda };

// The base station as the log book holds it (ObtieneLocatoryDME): the province
// in capitals, the prefix the callsign's first three characters.
struct DatosEstacion {
  QString Locator;
  QString DME;
  QString Provincia;
  QString Prefijo;
  QString Indicativo;
};

// What BorraConcursoAnterior did.
enum class Borrado {
  Hecho,             // confirmed: the earlier configuration is deleted, the lock held
  NoConfirmado,      // No to the confirmation: nothing deleted
  CambioEntretanto,  // confirmed, but the earlier configuration is no longer the one
                     // the user confirmed: nothing deleted
};

// The form ZELANDRA: the window's state and every operation of it, without a
// screen, written against the engine interface and the message interface only.
// The Qt window and the command line drive the same object: they call its
// operations and read its state, which nothing else writes.
//
// An engine error is not caught here: it passes to the caller of the event, which
// shows its text and ends the program. A click on Aceptar that fails leaves the
// contest database as it was before the click; when it fails before its commit it
// also gives the window back, both buttons available again, so that a window can
// tell the error and let the user press again.
class Formulario {
 public:
  // `hoy` is the date the program was started on: it gives the edition.
  // `ficheros`, when given, are the database names the program has located
  // already (the registry is read once); otherwise LocalizaFicheros reads it.
  // `copias`, when given, keeps a copy of the contest database before the run's
  // first change to it (the start-up's upgrades, or the click); it must outlive
  // the form. `bloqueo` is the front end's choice (see Bloqueo).
  Formulario(engine::Engine& motor, Mensajes& mensajes, QDate hoy,
             std::optional<tesmora::Ficheros> ficheros = std::nullopt,
             tesmora::CopiasDeSeguridad* copias = nullptr,
             Bloqueo bloqueo = Bloqueo::TrasLasPreguntas);

  const EstadoVentana& estado() const { return e_; }

  // What the user chooses. A participant or location option is selected and its
  // handler runs, as a click does; escribe() leaves `texto` in the box as the user
  // left it by editing or pasting (not upper-cased); Teclea() types `teclas` into
  // the box one key at a time, each key upper-cased, keys beyond the box's
  // maximum length dropped.
  void eligeParticipante(Participante participante);
  void eligeUbicacion(Ubicacion ubicacion);
  void escribe(Caja caja, const QString& texto);
  void Teclea(Caja caja, const QString& teclas);

  // The focus request the logic made since the view last took it, cleared so
  // that the view carries it out once; Control::Ninguno when there is none.
  Control tomaFoco();

  // Events.
  bool Form_Load();      // the start-up; false when the window closed at once
  void Form_Activate();  // focus to EstacionFija
  void Option1_Click() { eligeParticipante(Participante::Concursante); }
  void Option2_Click() { eligeParticipante(Participante::Miembro); }
  void Option3_Click() { eligeParticipante(Participante::EstacionClub); }
  void EstacionFija_Click() { eligeUbicacion(Ubicacion::EstacionFija); }
  void MismoDistrito_Click() { eligeUbicacion(Ubicacion::MismoDistrito); }
  void DistintoDistrito_Click() { eligeUbicacion(Ubicacion::DistintoDistrito); }
  void ListaCategorias_Click();
  void ListaCategoriasCabrillo_Click();
  ResultadoAceptar Aceptar_Click();
  // Closes the window. Ignored while a click on Aceptar is running (the button is
  // unavailable then): closing the database under the click's transaction would
  // pull it from under the click.
  void Cancelar_Click();

  // The key filter of the upper-casing boxes: the character to put in place of
  // the typed one (its upper-case form, by Unicode rules).
  static QChar KeyPress(QChar tecla);

 private:
  // Tests reach the state directly to set up what no user can (entries in the
  // hidden lists that the contest never fills), and run the steps one at a time.
  friend struct AccesoDePrueba;

  // The steps of the events above, in the order the events run them: private, so
  // that no front end can run one out of its order.
  // Operations of the start-up. CompruebaBaseConcursos, which the start-up runs
  // right after LocalizaFicheros, before any change, throws when the contest
  // database is damaged (the engine's own check) or lacks a table the
  // configuration writes: said before the user can click, rather than after.
  void LocalizaFicheros();
  void CompruebaBaseConcursos();
  void ActualizaEspecialesBanda();
  void ActualizaEspecialesPuntosRef();
  void ActualizaConcursosLiterales();
  void CreaCategorias();
  bool CompruebaModosUsuario();
  void ActualizaConcursosModos();
  void IniciaModosNuevos();
  void AbreBaseConcursos();
  // The base station, the log book's first row of EstacionBase; nothing, once the
  // user has been told, when there is none.
  std::optional<DatosEstacion> ObtieneLocatoryDME();
  void CargaDatosConcurso();
  void CreaMatriculas();
  void ObtieneMatricula(QString& Matricula, QString& Provincia);

  // Operations of the accept flow. BorraConcursoAnterior asks for confirmation
  // and, on Yes, deletes the earlier configuration inside the click's write
  // transaction, begun there when it is not held yet, unless the earlier
  // configuration is no longer the one the user confirmed
  // (SigueSiendoElConfirmado).
  Borrado BorraConcursoAnterior();
  void BorraListaProv();
  void BorraListaDistritos();
  void BorraListaPaises();
  void BorraListaPrefijos();
  void BorraListaEspeciales();
  void BorraListaCq();
  void BorraResumenCabrillo();
  void BorraConfiguracionCw();
  void GrabaCamposLogicos();
  void GrabaReglasIntercambio();
  void CreaEspeciales();
  void GrabaConcurso();
  void GrabaProvincias();
  void GrabaDistritos();
  void GrabaPaises();
  void GrabaZonasCq();
  void GrabaPrefijos();
  void GrabaEspeciales();
  void GrabaResumenCabrillo();
  void RellenaResumenCabrillo();


  QString& caja(Caja caja);
  void BorraLista(const QString& tabla);

  // The start-up's upgrades of the contest database, as one step: opened by the
  // first of them, finished or rolled back by Form_Load.
  tesmora::ActualizacionConcursos& actualizacion();

  // Opens into TablaConcursos the Concursos rows of the same name and edition as
  // the window's, compared exactly; the query's text goes to ConsultaSql.
  void BuscaDuplicado();

  // Whether the earlier configuration the user confirmed, as the lookup found it
  // (encontrado_), is still there once the click's transaction holds the write
  // lock: when it was found without the lock, the lock is taken and the lookup run
  // again, and the first row must be the same, value for value.
  bool SigueSiendoElConfirmado();

  // Takes the click's write transaction, unless it is held already.
  void tomaEscritura();

  // Before the click's first write, inside its transaction: the copy of the
  // contest database, when the run keeps copies.
  void antesDeEscribir();

  // Tells the user that the contest database changed while a question waited;
  // the window waits again.
  ResultadoAceptar CambioEntretanto();

  // Before the first write of a click: Concursos has at least 132 fields, and each
  // position the system names (EntradasConNombre, and the fields the layout
  // upgrades manage at 124 to 131) holds that name, case ignored. Positions the
  // system does not name are not compared: their names are Tesmora's. Throws
  // tooFewFields or unexpectedField, naming the position and both names.
  void CompruebaConcursos();

  // DatosConcurso entry 0 as the number that NumeroOrden is compared with; an
  // entry that is not a whole number is an engine error (typeConversion).
  engine::Value numeroOrden() const;

  // The Yes/No field of an exclusion list that marks the participant's own entry:
  // set only when position `interruptor` of the stored new Concursos row is True,
  // to whether the entry equals the text of the box `comparada`.
  struct MarcaExclusion {
    QString campo;
    int interruptor;
    Caja comparada;
  };
  // The one procedure behind the five exclusion-list writers: opens `tabla`, adds
  // one row per entry of `fuente` with NumeroOrden and `campo`, sets the mark when
  // there is one, closes the table.
  void GrabaExclusiones(const QString& tabla, const ListaOculta& fuente, const QString& campo,
                        const std::optional<MarcaExclusion>& marca);

  engine::Engine& motor_;
  Mensajes& mensajes_;
  QDate hoy_;
  std::optional<tesmora::Ficheros> localizados_;
  tesmora::CopiasDeSeguridad* copias_;
  std::unique_ptr<tesmora::ActualizacionConcursos> actualizacion_;
  // The log book, open from its first reading in the start-up to its last.
  std::unique_ptr<engine::Database> libro_;
  engine::Database& libro();
  Bloqueo bloqueo_;
  std::vector<engine::Value> encontrado_;  // the earlier configuration's row, as found
  bool aceptando_ = false;                 // a click on Aceptar is running
  EstadoVentana e_;
  // The click's one write transaction: the lookup (or its repetition once the
  // answers are in), the deletion of an earlier configuration, the numbering and
  // every write of the click; leaving the click without its commit rolls it back.
  // Declared after the state, whose BaseConcursos it stands on.
  std::optional<engine::Transaction> escritura_;
};

}  // namespace zelandra::configuration
