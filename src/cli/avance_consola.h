// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/progress.h"

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <functional>

namespace zelandra::cli {

// The progress of long work as one line on standard error, redrawn in place
// ("Copia de seguridad de 'Concurso.Mdb': 45 %"), for a user at a terminal: a step
// shows only once it has lasted about a second, so that quick work stays silent,
// and its line is wiped when the step ends, before anything else is written.
// Not on a terminal (a script, a file, a pipe), or with --quiet, nothing at all.
class AvanceConsola final : public engine::Progress {
 public:
  // Milliseconds from any fixed moment, never going back.
  using Reloj = std::function<qint64()>;

  // How long a step works in silence.
  static constexpr qint64 Espera = 1000;

  // `dibuja`: standard error is a terminal and nobody asked for silence. Without
  // `reloj`, the system's monotonic clock.
  AvanceConsola(QTextStream& errores, bool dibuja, Reloj reloj = {});
  ~AvanceConsola() override;
  AvanceConsola(const AvanceConsola&) = delete;
  AvanceConsola& operator=(const AvanceConsola&) = delete;

  void begin(const QString& what) override;
  void advance(qint64 done, qint64 total) override;
  void end() override;

 private:
  QTextStream& errores_;
  bool dibuja_;
  Reloj reloj_;
  QElapsedTimer cronometro_;
  QString paso_;
  qint64 inicio_ = 0;
  int porcentaje_ = -1;  // the one on the screen; -1: no line drawn
  qsizetype ancho_ = 0;  // of the line on the screen
};

}  // namespace zelandra::cli
