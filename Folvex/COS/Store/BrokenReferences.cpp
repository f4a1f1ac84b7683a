// Cleaning an object of references to objects a store does not hold.
#include "Folvex/COS/Store/BrokenReferences.h"

#include <string>
#include <vector>

namespace Vantrelle {
namespace Folvex {
namespace COS {

void RemoveBrokenReferences(Object& object, const std::function<bool(const ObjID&)>& exists)
{
    std::vector<Object*> pending{&object};
    std::vector<std::string> broken;
    while (!pending.empty()) {
        Object* current = pending.back();
        pending.pop_back();
        if (current->kind == Object::Type::Dictionary || current->kind == Object::Type::Stream) {
            Dictionary& dict = current->dictItems;
            broken.clear();
            for (std::size_t i = 0; i < dict.Size(); ++i) {
                Object* value = dict[i].value.get();
                if (value->kind == Object::Type::Reference) {
                    if (!exists(value->objID))
                        broken.push_back(dict[i].key);
                } else if (value->kind == Object::Type::Array || value->kind == Object::Type::Dictionary
                           || value->kind == Object::Type::Stream) {
                    pending.push_back(value);
                }
            }
            for (const std::string& key : broken)
                dict.Erase(key);
        } else if (current->kind == Object::Type::Array) {
            Array& array = current->arrayItems;
            for (std::size_t i = 0; i < array.Size(); ++i) {
                Object* value = array[i].get();
                if (value->kind == Object::Type::Reference) {
                    if (!exists(value->objID))
                        value->MakeNullObject();
                } else if (value->kind == Object::Type::Array || value->kind == Object::Type::Dictionary
                           || value->kind == Object::Type::Stream) {
                    pending.push_back(value);
                }
            }
        }
    }
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
