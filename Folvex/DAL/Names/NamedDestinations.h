// The named destinations of a document. They live in two stores, and both
// are read:
//
// - the catalog's /Dests dictionary, whose names are PDF name objects; a
//   link, outline or GoTo that refers to a destination by a name object
//   resolves through it;
// - the /Dests name tree of the catalog's name dictionary, whose names are
//   PDF strings; a reference by string resolves through it.
//
// Writing keeps both stores usable for the references already made: a name
// a store holds is changed or removed there in place, and a new name goes
// to the name tree, which is rebuilt with at most 100 entries per leaf. A
// destination dictionary or an action stays what it is unless the caller
// replaces it.
//
// These functions work on what the document core holds: its typed document
// and its catalog handle. The core's members forward to them:
//
//   NamesDestsGetNames() const          -> NamesDestsGetNames(catalog)
//   NamesDestsGet(name, which) const    -> NamesDestsGet(catalog, name, which)
//   NamesDestsGet() const               -> NamesDestsGet(catalog)
//   NamesDestsSet(name, value)          -> NamesDestsSet(document, catalog, name, value)
//   NamesDestsSet(all)                  -> NamesDestsSet(document, catalog, all)
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include <boost/logic/tribool.hpp>

#include "Folvex/ADP/Actions/Destination.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Destination.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The node class of the /Dests name tree.
typedef ADP::Dictionary_NameTreeNode3<ADP::DestinationPtr, ADP::Dictionary_DestinationPtr, ADP::Dictionary_ActionPtr>
    DestsTreeNode;

// One named destination: the explicit destination, or the action.
typedef std::pair<ADP::DestinationPtr, ADP::Dictionary_ActionPtr> NamedDestination;
typedef std::map<std::string, NamedDestination> NamedDestinationMap;

// Every name of both stores, byte-wise sorted, each once. A destination
// dictionary whose /D is no explicit destination is ERR_PDF_STRUCTURE; a
// tree entry without a value ERR_INCONSISTENCY with the name.
std::set<std::string> NamesDestsGetNames(const ADP::Dictionary_CatalogPtr& catalog);

// The destination of one name in one store: the name tree when which is
// true, the /Dests dictionary when false; indeterminate finds nothing.
// Exactly one member of the result is set, and an action is a GoTo. An
// empty name is ERR_WRONG_PARAM; a destination dictionary that does not
// resolve or an action of another kind ERR_PDF_STRUCTURE, and a name not
// found ERR_OBJECT_NOT_FOUND, both with the name, which is true, which is
// false.
NamedDestination NamesDestsGet(const ADP::Dictionary_CatalogPtr& catalog, const std::string& name,
                               boost::tribool which);

// Every named destination of both stores. Under one name, a destination of
// the tree wins over one of the /Dests dictionary, while a destination in
// one store and an action in the other both remain. Failures as
// NamesDestsGetNames.
NamedDestinationMap NamesDestsGet(const ADP::Dictionary_CatalogPtr& catalog);

// Sets name to value.first (an explicit destination) or value.second (an
// action), or removes it when both are empty. Each store that holds the
// name changes it in place; a name neither holds goes to the name tree. An
// empty name, or both members set, is ERR_WRONG_PARAM; an old entry of the
// name that does not resolve or is an action other than GoTo is
// ERR_PDF_STRUCTURE with the name, found before anything changes.
void NamesDestsSet(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog, const std::string& name,
                   const NamedDestination& value);

// Makes all the named destinations of the document: names that the /Dests
// dictionary holds stay there with their new values, the rest go to the
// rebuilt name tree (names the tree held stay in it too), and names not in
// all leave both stores. Under a name with both members set, a store that
// held an action keeps the action and every other store takes the
// destination. An entry whose destination is the one its old destination
// dictionary gives keeps that dictionary. An empty name is ERR_WRONG_PARAM,
// an entry with neither member ERR_WRONG_PARAM with the name; nothing
// changes then.
void NamesDestsSet(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                   const NamedDestinationMap& all);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
