// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a mistyped word was probably meant to be: "configre" is "configure",
// "--particpant" is "--participant".

namespace zelandra::command_line {

// The number of single-letter changes (a letter put in, left out, changed, or two
// neighbours swapped) that turn `a` into `b`, letter case ignored.
int distanciaDeEdicion(const QString& a, const QString& b);

// The word of `conocidas` closest to `escrita`, when it is close enough to be a
// slip of the fingers: one change in a word of three to five letters, two in a
// longer one, none in a shorter one (-x is not -h). Ties go to the first in `conocidas`; nothing
// when none is that close or `escrita` is one of them.
std::optional<QString> parecida(const QString& escrita, const QStringList& conocidas);

// "; ¿quería decir 'configure'?" for what parecida finds, else empty: the tail of a
// complaint about an unknown word.
QString sugerencia(const QString& escrita, const QStringList& conocidas);

// "; ¿quería decir 'PALABRA'?".
QString queriaDecir(const QString& palabra);

}  // namespace zelandra::command_line
