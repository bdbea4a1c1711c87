// SPDX-License-Identifier: GPL-3.0-or-later
#include "configuration/formulario.h"

namespace zelandra::configuration {

void Formulario::GrabaConcurso() {
  engine::Recordset& concurso = *e_.TablaConcursos;

  // The size is read from the installed table on every run: databases of
  // different revisions of the logging program declare it differently.
  e_.datos[Entrada::CategoriaConcurso] =
      e_.Categoria.left(concurso.Size(Entrada::CategoriaConcurso));

  for (int p = 0; p <= 80; ++p) concurso.SetValue(p, e_.datos[p]);
  for (int p = 126; p <= 131; ++p) concurso.SetValue(p, e_.datos[p]);
  concurso.Update();

  GrabaProvincias();
  GrabaDistritos();
  GrabaPaises();
  GrabaZonasCq();
  GrabaPrefijos();
  GrabaEspeciales();
  GrabaResumenCabrillo();

  engine::Recordset& control = *e_.TablaControlConcursos;
  control.SetValue(QStringLiteral("UltimoConcurso"), e_.datos[Entrada::NumeroOrden]);
  control.SetValue(QStringLiteral("ConcursoActivo"), e_.datos[Entrada::NumeroOrden]);
  control.Update();
}

}  // namespace zelandra::configuration
