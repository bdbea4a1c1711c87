#pragma once

#include "configuration/estado_ventana.h"
#include "configuration/mensajes.h"
#include "database/engine.h"

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace zelandra {

// How a click on "Aceptar y CONFIGURAR" ended, when it ended without an engine error.
enum class ResultadoAceptar {
  Configurado,      // "El concurso ha sido configurado"; only Cancelar available
  FaltaDistrito,    // message shown, focus on Distrito, nothing changed
  FaltaReferencia,  // message shown, focus on Referencia, nothing changed
  NoSustituido,     // No to the first question: the window closed, nothing changed
  NoConfirmado,     // Yes then No: the window waits again, nothing changed
};

// The window ZELANDRA without its screen: its state and every operation of it,
// written against the engine interface and the message interface only. The Qt
// window and the command-line mode drive the same object.
//
// An engine error is not caught here: it passes to the caller of the event, which
// shows its text and ends the program. The one exception is LocalizaFicheros,
// which falls back to the default names. A click on Aceptar that fails leaves the
// contest database as it was before the click.
class Ventana {
 public:
  // `hoy` is the date the program was started on: it gives the edition.
  Ventana(database::Engine& motor, Mensajes& mensajes, QDate hoy);

  EstadoVentana& estado() { return e_; }
  const EstadoVentana& estado() const { return e_; }

  // Events.
  bool Form_Load();      // the start-up; false when the window closed at once
  void Form_Activate();  // focus to EstacionFija
  void Option1_Click();  // a click selects the option, then its handler runs
  void Option2_Click();
  void Option3_Click();
  void EstacionFija_Click();
  void MismoDistrito_Click();
  void DistintoDistrito_Click();
  void ListaCategorias_Click();
  void ListaCategoriasCabrillo_Click();
  ResultadoAceptar Aceptar_Click();
  void Cancelar_Click();  // closes the window

  // The key filter of the upper-casing boxes: the character to put in place of
  // the typed one (its upper-case form, by Unicode rules).
  static QChar KeyPress(QChar tecla);

  // Types `teclas` into `caja` one key at a time, as a user would: each key
  // upper-cased, keys beyond the box's maximum length dropped.
  void Teclea(Caja caja, const QString& teclas);

  // Operations of the start-up.
  void LocalizaFicheros();
  void ActualizaEspecialesBanda();
  void ActualizaEspecialesPuntosRef();
  void ActualizaConcursosLiterales();
  void CreaCategorias();
  bool CompruebaModosUsuario();
  void ActualizaConcursosModos();
  void IniciaModosNuevos();
  void AbreBaseConcursos();
  bool ObtieneLocatoryDME(QString& Locator, QString& DME, QString& Provincia, QString& Prefijo,
                          QString& Indicativo);
  void CargaDatosConcurso();
  void CreaMatriculas();
  void ObtieneMatricula(QString& Matricula, QString& Provincia);

  // Operations of the accept flow.
  void BorraConcursoAnterior(bool& Borrado);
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

 private:
  QString& caja(Caja caja);
  void BorraLista(const QString& tabla);

  // The accept flow's transaction on BaseConcursos: begun right before its first
  // write (the first deletion, or the numbering when nothing is replaced) and
  // committed once ControlConcursos is stored. On a failure deshaceAceptar lets go
  // of the open recordsets, then rolls the transaction back.
  void empiezaTransaccion();
  void deshaceAceptar() noexcept;

  // DatosConcurso entry 0 as the number that NumeroOrden is compared with; an
  // entry that is not a whole number is an engine error (typeConversion).
  database::Value numeroOrden() const;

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

  database::Engine& motor_;
  Mensajes& mensajes_;
  QDate hoy_;
  EstadoVentana e_;
};

}  // namespace zelandra
