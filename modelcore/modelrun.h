#pragma once
// The emission model run: the fate of one source's gross emission of one
// substance through the surface, private-drain and sewer pathways, handed to
// an output handler as 26 result grids.
//
// A run keeps all its state in its own ModelRunContext and the grids it
// creates, so runs with separate records, networks and handlers may run on
// separate threads at once. One record (with its networks) and one handler
// serve one run at a time: the routing writes the networks' working fields.

#include "modelcore/grid.h"
#include "modelcore/modelinput.h"
#include "modelcore/modeloutputhandler.h"
#include "modelcore/modelruncontext.h"

#include <memory>

namespace quasko
{

// Checks the record and runs the model, handing every result to handler.
// Throws the model-core exceptions; outputs handed over before a failure
// stay with the handler, which must not treat a partial set as a result.
void RunModel(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler);

// Throws on the first violated rule of the record; changes nothing. Every
// input grid given must have the gross emission's rows and columns
// (InvalidSizeException).
void CheckModelInput(const ModelInput<int, float>& record);

// The stages of a run. Each takes ownership of the grids passed by
// unique_ptr; T collects the surface load that gully holes lead into the
// sewers.
void RunSurfaceStage(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler,
                     ModelRunContext& context, std::unique_ptr<Grid<float>> surface, Grid<float>& T);
void RunPrivateDrainStage(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler,
                          ModelRunContext& context, std::unique_ptr<Grid<float>> unconnectedWaste,
                          std::unique_ptr<Grid<float>> unconnectedRain);
void RunIwwtStage(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler,
                  ModelRunContext& context, std::unique_ptr<Grid<float>> treated);
void RunSewerStage(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler,
                   ModelRunContext& context, std::unique_ptr<Grid<float>> waste, std::unique_ptr<Grid<float>> rain,
                   std::unique_ptr<Grid<float>> T);
void DeliverEmptyPrivateDrainOutputs(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler);
void DeliverEmptySewerOutputs(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler);

} // namespace quasko
