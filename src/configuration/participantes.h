// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configuration/estado_ventana.h"

namespace zelandra::configuration {

// What a click on one of the participant options of the frame "Datos para el
// CONCURSO" puts into the window. Texts are UTF-8.
struct FilaParticipante {
  const char* Label9;
  const char* Referencia;  // nullptr: the registration code proposed at start-up
  const char* Categoria;
  const char* TipoParticipante;  // DatosConcurso entry 79
};

const FilaParticipante& filaParticipante(Participante participante);

}  // namespace zelandra::configuration
