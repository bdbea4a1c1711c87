#pragma once

#include "database/engine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Copies of the contest database kept before the program changes it, so that a
// user can go back. They live in the folder "Copias de seguridad" of the working
// folder, each named after its database with the moment it was taken before the
// extension ("Concurso-20251231-233000.Mdb"), so that Tesmora or Access opens the
// copy as it is. The newest ten of each database are kept.

namespace zelandra::database {

inline const QString CarpetaCopias = QStringLiteral("Copias de seguridad");
inline constexpr int CopiasGuardadas = 10;

// What the program calls before the first change a run makes to a database: the
// start-up's layout upgrades and the configuration. Throws when the copy cannot be
// made, and then nothing must be changed.
class CopiasDeSeguridad {
 public:
  virtual ~CopiasDeSeguridad() = default;
  virtual void antesDeCambiar(Database& base) = 0;
};

// One copy found in a working folder.
struct Copia {
  QString fichero;  // its file name in CarpetaCopias
  QString ruta;     // its full path
  QDateTime momento;
  qint64 tamano = 0;  // bytes
  QString base;       // the database it copies: "Concurso.Mdb"
};

// The name of a copy of the database `base` taken at `momento`; `orden` > 1 tells
// apart copies taken in the same second.
QString nombreDeCopia(const QString& base, const QDateTime& momento, int orden = 1);

// The copies in CarpetaCopias of `carpeta`, newest first (moment, then name);
// files that are not named as copies are not copies.
std::vector<Copia> copiasDe(const QString& carpeta);

// The copies a run makes of the databases of the working folder `carpeta`, once
// for each database, before its first change: through Database::CopyTo (a
// consistent copy while the program holds the database), written whole under a
// temporary name before it takes its own; then the copies of that database beyond
// the newest ten are removed. `reloj` gives the moment. When the copy cannot be
// made (a full disk, a folder that cannot be written), throws an engine error that
// says so and that nothing was changed.
class CopiasEnCarpeta final : public CopiasDeSeguridad {
 public:
  CopiasEnCarpeta(QString carpeta, std::function<QDateTime()> reloj);

  void antesDeCambiar(Database& base) override;

  // The copies made so far in this run.
  const std::vector<QString>& hechas() const { return hechas_; }

 private:
  QString carpeta_;
  std::function<QDateTime()> reloj_;
  QStringList copiadas_;  // databases copied in this run
  std::vector<QString> hechas_;
};

// Puts `copia` (a file name or path of one of the copies of `carpeta`) back in
// place of its database, through `motor` (the engine of `carpeta`) and
// `motorDeCopias` (an engine of the same kind on its folder of copies):
//  - refuses a file that is not one of the copies of that folder;
//  - refuses when the copy does not open as a database of the same kind as the one
//    it replaces (SQLite or Access);
//  - refuses while another program holds the database (compruebaQueNadieLaTieneAbierta);
//  - first copies the database it replaces, through `copias`, so that a restore can
//    itself be undone;
//  - replaces it atomically: the copy is written beside the database, then renamed
//    over it, so that a kill leaves the old file or the restored one.
// Returns the name of the database restored. Throws an engine error, nothing
// changed, when it refuses or fails.
QString restauraCopia(const QString& carpeta, const QString& copia, Engine& motor,
                      Engine& motorDeCopias, CopiasDeSeguridad& copias);

}  // namespace zelandra::database
