// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line/parecida.h"

#include <algorithm>
#include <vector>

namespace zelandra::command_line {

// Finds the known word nearest to a mistyped one and words it as the tail of a complaint.
// sugerencia asks parecida, which compares the distances computed here, and queriaDecir phrases
// the result.
int distanciaDeEdicion(const QString& a, const QString& b) {
  const QString x = a.toCaseFolded();
  const QString y = b.toCaseFolded();
  const auto n = static_cast<std::size_t>(x.size());
  const auto m = static_cast<std::size_t>(y.size());
  // d[i][j]: the distance between the first i letters of x and the first j of y.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const int cambio = x[i - 1] == y[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cambio});
      // Two swapped neighbours cost one change instead of two: "ab" to "ba" takes d[0][0] + 1.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

std::optional<QString> parecida(const QString& escrita, const QStringList& conocidas) {
  // Dashes count towards the length: "-x" tolerates nothing, "--foldr" two changes.
  const int tolerada = escrita.size() > 5 ? 2 : escrita.size() > 2 ? 1 : 0;
  std::optional<QString> mejor;
  // Starts one above the limit so that a distance equal to it still qualifies.
  int distanciaMejor = tolerada + 1;
  for (const QString& conocida : conocidas) {
    const int distancia = distanciaDeEdicion(escrita, conocida);
    // This comparison minds letter case and the distance does not, so "--Folder" gets "--folder"
    // suggested at distance 0.
    if (escrita == conocida) return std::nullopt;
    if (distancia < distanciaMejor) {
      mejor = conocida;
      distanciaMejor = distancia;
    }
  }
  return mejor;
}

QString queriaDecir(const QString& palabra) {
  return QStringLiteral("; ¿quería decir '%1'?").arg(palabra);
}

QString sugerencia(const QString& escrita, const QStringList& conocidas) {
  if (const std::optional<QString> palabra = parecida(escrita, conocidas)) {
    return queriaDecir(*palabra);
  }
  return {};
}

}  // namespace zelandra::command_line
