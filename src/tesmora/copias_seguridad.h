// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/engine.h"
#include "tesmora/localiza_ficheros.h"
#include "tesmora/restos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Copies of a database kept before the program changes it, so that a user can go
// back. They live in the folder "Copias de seguridad" of the working folder (a
// folder of its own: a link to another one is refused), each named after its
// database with the moment it was taken and its number before the extension
// ("Concurso-20251231-233000-7.Mdb"), so that Tesmora or Access opens the copy as
// it is. The number is one more than the highest among the copies of that
// database: it orders them by when this program made them, whatever the clock
// said, and keeps the names apart. A file is a copy when its name says so and
// its content is a database of the same kind; nothing else of the folder is ever
// deleted. Of each database the ten of highest number are kept.

namespace zelandra::tesmora {

inline const QString CarpetaCopias = QStringLiteral("Copias de seguridad");
inline constexpr int CopiasGuardadas = 10;

// What a run calls around its changes to a database: the start-up's layout
// upgrades, the configuration, a repair, a restore.
class CopiasDeSeguridad {
 public:
  virtual ~CopiasDeSeguridad() = default;

  // Before the first change a run makes to `base`, while the run's transaction
  // holds it: keeps a copy of it. Throws when the copy cannot be made, and then
  // nothing must be changed.
  virtual void antesDeCambiar(engine::Database& base) = 0;

  // Once the changes that followed the copies are committed: the copies are then
  // what the user goes back to, and older ones beyond those kept may go. A copy
  // whose changes were never committed is not needed: the database still is what
  // it holds.
  virtual void cambiosGuardados() = 0;
};

// One copy found in a working folder.
struct Copia {
  QString fichero;  // its file name in CarpetaCopias
  QString ruta;     // its full path
  QDateTime momento;
  qint64 numero = 0;  // its number among the copies of its database; 0 in older names
  qint64 tamano = 0;  // bytes
  QString base;       // the database it copies: "Concurso.Mdb"
};

// The name of the copy number `numero` of the database `base`, taken at `momento`.
QString nombreDeCopia(const QString& base, const QDateTime& momento, qint64 numero);

// Throws engineFailure when the folder of copies of `carpeta` is a symbolic link
// (or a junction) to another folder: the program neither writes nor deletes
// there, for what that folder holds may not be its own. Nothing when it is a
// folder or does not exist.
void compruebaCarpetaDeCopias(const QString& carpeta);

// The copies in the folder of copies of `carpeta`: the regular files (not links)
// named as copies whose content is a database (SQLite or Access). Database by
// database (by name, case ignored), newest first: highest number, then latest
// moment. Empty when the folder does not exist; throws as compruebaCarpetaDeCopias.
std::vector<Copia> copiasDe(const QString& carpeta);

// Removes what interrupted runs of the program left in `carpeta`: copies half
// written in its folder of copies (".parcial", with SQLite's files beside them)
// and databases half put in place by a restore (".restaurando"), but only when no
// run is at work there (restos.h). Nothing when there is no folder of copies, or
// when it is a link.
void limpiaRestos(const QString& carpeta);

// The copies a run makes of the databases of the working folder `carpeta`, once
// for each database, before its first change: through Database::CopyTo (a
// consistent copy while the program holds the database), written whole under a
// temporary name and flushed to disk before it takes its own. While it lives the
// object holds the folder of copies as a run at work there (restos.h), having
// removed first what interrupted runs left. When the changes are committed
// (cambiosGuardados), the copies of that database beyond the ten of highest
// number are removed, never one this run made; those that cannot be removed are
// told to `avisa`, once per database, and the run goes on. Copies of a run that
// committed nothing are removed when the object goes. `reloj` gives the moment.
// When the copy cannot be made (a full disk, a folder that cannot be written, a
// folder of copies that is a link), throws an engine error that says so and that
// nothing was changed.
class CopiasEnCarpeta final : public CopiasDeSeguridad {
 public:
  CopiasEnCarpeta(QString carpeta, std::function<QDateTime()> reloj,
                  std::function<void(const QString&)> avisa = {});
  ~CopiasEnCarpeta() override;
  CopiasEnCarpeta(const CopiasEnCarpeta&) = delete;
  CopiasEnCarpeta& operator=(const CopiasEnCarpeta&) = delete;

  void antesDeCambiar(engine::Database& base) override;
  void cambiosGuardados() override;

  // Holds the folder of copies, made when missing, as the only run at work there
  // from now on (what puts a file in place of a database does): no other run of
  // the program makes, rotates or restores a copy of the folder meanwhile. Called
  // before the first copy. Throws as the copy does, and locked, saying so, when
  // another run keeps working there for more than a few seconds.
  void trabajaSolo();

  // The copies made so far in this run, full paths.
  std::vector<QString> hechas() const;

 private:
  struct Hecha {
    QString base;  // the database's name in the folder
    QString ruta;  // the copy
    bool guardada = false;
  };

  void preparaCarpeta(const QString& base, platform::LockKind tipo);
  void rota(const QString& base);

  QString carpeta_;
  std::function<QDateTime()> reloj_;
  std::function<void(const QString&)> avisa_;
  std::unique_ptr<TrabajoEnCurso> enCurso_;
  std::vector<Hecha> hechas_;
};

// Puts `copia` (a file name, or a path that leads to one, of the folder of
// copies of `carpeta`) back in place of the database it copies, through `motor`
// (the engine of `carpeta`, whose databases are `ficheros`) and `motorDeCopias`
// (an engine of the same kind on the folder of copies). Holds the folder of
// copies alone throughout (CopiasEnCarpeta::trabajaSolo): two restores, or a
// restore and another run's copy, never overlap. Refuses, saying what the file is
// or holds, nothing changed:
//  - a file that is not a regular file of the folder of copies named as a copy (a
//    link, a folder, another name), or whose content is not a database;
//  - a damaged copy: the engine's own check of the file (QuickCheck) finds a
//    defect, or a table's layout cannot be read;
//  - a copy of a database that is not one of the folder's: the registry, the
//    contest database and the log book that `ficheros` names, or another
//    database file present in the folder;
//  - a copy whose tables hold another role than the database it would replace (a
//    contest database, a log book, the book registry), or of another kind
//    (SQLite or Access);
//  - while another program holds the database: Jet's lock file beside it
//    (compruebaQueNadieLaTieneAbierta), or, where the engine can tell (SQLite), a
//    connection reading or writing it.
// Otherwise, in one hold of the database's write lock, so that no other program
// commits a change in between that neither copy would keep: copies the database it
// replaces, through `copias`, so that a restore can itself be undone; writes the
// copy beside the database (".restaurando") and flushes it; and renames it over
// the database in one step, so that a kill leaves the old file or the restored
// one. A program that opened the old file before keeps it, and its next write
// fails. Where the system cannot rename over an open file (Windows), the lock is
// let go of right before the renaming. Returns the name of the database restored.
QString restauraCopia(const QString& carpeta, const Ficheros& ficheros, const QString& copia,
                      engine::Engine& motor, engine::Engine& motorDeCopias,
                      CopiasEnCarpeta& copias);

}  // namespace zelandra::tesmora
