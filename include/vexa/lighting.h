#pragma once
// Lights and fog. Light nodes hand their run-time light, fog nodes their fog,
// to the environment root each frame.

#include "vexa/data_sl.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IRuntimeLight : public IUnknow {};

class VEXA_INTERFACE ILight : public IDataSL {};

class VEXA_INTERFACE IFog : public IDataSL {};

}  // namespace Vexa
