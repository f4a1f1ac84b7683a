// The shared pointers through which COS objects are held and handed around.
#pragma once

#include <boost/shared_ptr.hpp>

namespace Vantrelle {
namespace Folvex {
namespace COS {

class Object;

typedef boost::shared_ptr<Object> ObjectPtr;
typedef boost::shared_ptr<const Object> ConstObjectPtr;

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
