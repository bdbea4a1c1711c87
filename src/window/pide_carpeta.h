// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/mensajes.h"

#include <QString>

#include <functional>

namespace zelandra::window {

// Shows the folder dialog starting in a folder; answers the folder chosen, or the
// empty text when the user cancels.
using EligeCarpeta = std::function<QString(const QString& inicial)>;

// Asks, through `elige`, for Tesmora's working folder until the user picks one
// that holds Tesmora's databases (tesmora::tieneBasesDeTesmora); a folder that
// does not is told through `mensajes`, and the dialog opens again in it. Answers
// the folder picked, or the empty text when the user cancels.
QString pideCarpetaDeTesmora(const QString& inicial, const EligeCarpeta& elige,
                             configuration::Mensajes& mensajes);

// The text that tells that `carpeta` holds no Tesmora databases.
QString textoCarpetaSinBases(const QString& carpeta);

}  // namespace zelandra::window
