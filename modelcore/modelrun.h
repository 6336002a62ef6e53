#pragma once
// The emission model run: the fate of one source's gross emission of one
// substance through the surface, private-drain and sewer pathways, handed to
// an output handler as 26 result grids.
//
// The run computes every result in one row-major pass over the gross
// emission and the input grids, writing each result the handler will receive
// once, into cells taken from memory that earlier runs gave back (see
// modelcore/cellpool.h). It adds up the net emission and collects each sewer
// node's load on the way; the sewer networks are then routed, and their
// results built at the outlet cells only. Each cell goes through the same
// roundings in the same order as it would through the chain of whole-grid
// operations the run is made of (split by shares and fractions, keep the
// cells inside or outside a mask, add), so results are bit for bit those of
// that chain. Only when a run fails does it differ: it throws before handing
// anything over.
//
// The results exist together until they are handed over, one by one: a run
// whose handler asks every result dense holds them all for a moment, besides
// what the handler keeps of them.
//
// A run keeps all its state to itself, so runs with separate records,
// networks and handlers may run on separate threads at once. One record (with
// its networks) and one handler serve one run at a time: the routing writes
// the networks' working fields.

#include "modelcore/grid.h"
#include "modelcore/modelinput.h"
#include "modelcore/modeloutputinterface.h"

namespace quasko
{

// Checks the record and runs the model, handing every result to handler.
// Throws the model-core exceptions, before any result is handed over except
// where the handler itself fails.
void RunModel(const ModelInput<int, float>& record, ModelOutputHandler<float>& handler);

// Throws on the first violated rule of the record; changes nothing. Every
// input grid given must have the gross emission's rows and columns
// (InvalidSizeException).
void CheckModelInput(const ModelInput<int, float>& record);

} // namespace quasko
