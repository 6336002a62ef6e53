/*
 * Binds the exception classes of the model core to their fixed texts. A throw names just the
 * class: its constructor passes the text to ModelException, whose inherited constructors hand it
 * on to the platform base. One macro writes the default constructor and the destructor of each
 * class, and IOException adds a second constructor that also passes on a file and a reason.
 */
#include "modelcore/exceptions.h"

namespace quasko
{

// The texts are shown to users and matched by existing logs and scripts, so
// they stay exactly as they have always been, spelling included.
namespace
{
// Shared by both IOException constructors, so the text is the same whether or not a file is named.
const char* const kIOText = "input/output exception";
}

ModelException::~ModelException() = default;

// Name must already be declared in the header with this constructor and destructor. A class
// declared there without an entry below fails at link time once it is thrown.
#define QUASKO_DEFINE_EXCEPTION(Name, text)                                                                            \
  Name::Name() : ModelException(text) {}                                                                               \
  Name::~Name() = default;

QUASKO_DEFINE_EXCEPTION(IndexOutOfBoundsException, "Some index out of bounds")
QUASKO_DEFINE_EXCEPTION(InvalidIteratorException, "Invalid iterator exception")
QUASKO_DEFINE_EXCEPTION(InvalidModifierException, "Invalid modifier exception")
QUASKO_DEFINE_EXCEPTION(IOException, kIOText)
QUASKO_DEFINE_EXCEPTION(InvalidFieldException, "invalid field exception")
QUASKO_DEFINE_EXCEPTION(InvalidSizeException, "The extent of some input grid differs from the extent of the study area")
QUASKO_DEFINE_EXCEPTION(InvalidInitializerException, "Invalid initializer exception")
QUASKO_DEFINE_EXCEPTION(UnknownGridTypeException, "Some grid has an unknown type")
QUASKO_DEFINE_EXCEPTION(InvalidTypeException, "Some sewernetwork contains nodes of an incompatible type")
QUASKO_DEFINE_EXCEPTION(InvalidValueException, "The value of some input paramater is out of range")
QUASKO_DEFINE_EXCEPTION(InvalidIdException, "Some id in a sewermask is not found in the corresponding sewernetwork")
QUASKO_DEFINE_EXCEPTION(NullPointerException, "Some necessary input data is missing")
QUASKO_DEFINE_EXCEPTION(NoIdException, "Some mask contains no dat values where an id is expected")
QUASKO_DEFINE_EXCEPTION(UnknownIdException, "Some sewernetwork contains a node with an unknown parent")

#undef QUASKO_DEFINE_EXCEPTION

IOException::IOException(const std::string& file, const std::string& reason) : ModelException(kIOText, file, reason) {}

} // namespace quasko
