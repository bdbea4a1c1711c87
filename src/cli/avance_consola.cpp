// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/avance_consola.h"

#include <algorithm>
#include <utility>

namespace zelandra::cli {

namespace {

// Narrower than any terminal, so that the line never wraps: a wrapped line could
// not be redrawn or wiped in place.
constexpr qsizetype AnchoMaximo = 79;

}  // namespace

AvanceConsola::AvanceConsola(QTextStream& errores, bool dibuja, Reloj reloj)
    : errores_(errores), dibuja_(dibuja), reloj_(std::move(reloj)) {
  if (!reloj_) {
    cronometro_.start();
    reloj_ = [this] { return cronometro_.elapsed(); };
  }
}

AvanceConsola::~AvanceConsola() {
  end();
}

void AvanceConsola::begin(const QString& what) {
  end();
  paso_ = what;
  inicio_ = reloj_();
}

void AvanceConsola::advance(qint64 done, qint64 total) {
  if (!dibuja_ || paso_.isEmpty() || total <= 0) return;
  if (reloj_() - inicio_ < Espera) return;
  const int porcentaje = static_cast<int>(std::clamp<qint64>(done * 100 / total, 0, 100));
  if (porcentaje == porcentaje_) return;
  const QString sufijo = QStringLiteral(": %1 %").arg(porcentaje);
  QString linea = paso_.left(AnchoMaximo - sufijo.size()) + sufijo;
  // What is left of a longer line before is covered with blanks.
  const qsizetype ancho = linea.size();
  if (ancho < ancho_) linea += QString(ancho_ - ancho, QLatin1Char(' '));
  errores_ << '\r' << linea;
  errores_.flush();
  porcentaje_ = porcentaje;
  ancho_ = std::max(ancho_, ancho);
}

void AvanceConsola::end() {
  if (porcentaje_ >= 0) {
    errores_ << '\r' << QString(ancho_, QLatin1Char(' ')) << '\r';
    errores_.flush();
  }
  paso_.clear();
  porcentaje_ = -1;
  ancho_ = 0;
}

}  // namespace zelandra::cli
