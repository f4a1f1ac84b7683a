// Every typed class with a field table, as the registry lists them: a
// dictionary holding each key of the class's table parses with no entry left
// unmodelled, and writes back in table order. Round trips cannot see a row
// that takes no value of its key (a condition that never holds, a member of
// a class that refuses what the key holds): the entry is kept as read and
// written back all the same. The values come from what the rows name
// themselves (enumerations, constants, kinds), a pool of plain values, the
// objects of the classes already checked, and a few hints.
#include "Folvex/ADP/FieldTableRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Annotations/AnnotationNameTables.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;
using Testing::Text;

// What the general values cannot give a class: values offered to a row
// before them, which must agree with other entries or name a kind that a
// custom row does not list itself (each also tried on its own, as a kind's
// values are); and dictionaries that the class's constructor reads before
// its rows (a widget's /Subtype), each the start of one more dictionary.
struct ClassHints
{
    std::map<std::string, std::vector<std::string>> values;
    std::vector<std::string> seeds;
};

const std::map<std::string, ClassHints>& Hints()
{
    static const std::map<std::string, ClassHints> hints = [] {
        const std::string ns = "Vantrelle::Folvex::ADP::";
        std::map<std::string, ClassHints> all;
        for (const auto& pair : AnnotationSubtypeMap().Pairs())
            all[ns + "Dictionary_Annotation"].values["Subtype"].push_back("/" + COS::NameConvert(pair.first));
        all[ns + "Dictionary_Annotation"].values["IT"] = {"/FreeTextCallout", "/LineArrow", "/PolygonCloud",
                                                          "/PolyLineDimension"};
        all[ns + "Dictionary_Annotation"].values["InkList"] = {"[[0 0 1 1]]"};
        // An empty /QuadPoints or /Order 1 is a default spelled out, kept as read.
        all[ns + "Dictionary_Annotation"].values["QuadPoints"] = {"[0 0 1 0 1 1 0 1]"};
        all[ns + "Dictionary_Font"].values["Subtype"] = {"/Type1", "/MMType1", "/TrueType", "/Type3", "/Type0"};
        all[ns + "Dictionary_CID_Font"].values = {{"Subtype", {"/CIDFontType0", "/CIDFontType2"}},
                                                  {"W2", {"[1 1 1 2 3]"}}};
        all[ns + "Dictionary_InteractiveForm_Field"].seeds = {"<< /Subtype /Widget >>"};
        // A mode or shade outside the names is kept as read.
        all[ns + "Dictionary_InteractiveForm_Field"].values = {{"H", {"/P"}}, {"VorixAPTemplate", {"/DarkGray"}}};
        all[ns + "Dictionary_Media_Permissions"].values["TF"] = {"(TEMPALWAYS)"};
        all[ns + "Dictionary_Resource"].values["ProcSet"] = {"[/PDF /Text]"};
        all[ns + "Function"].values = {
            {"FunctionType", {"0", "2", "3", "4"}}, {"Domain", {"[0 1]"}}, {"Functions", {"[1]"}}, {"Order", {"3"}}};
        // An empty /Names is kept as read; the pairs of these trees hold
        // arrays or dictionaries.
        const std::string sp = ns + "Memory::SwapablePtr<" + ns;
        for (const std::string& kinds :
             {sp + "Destination>, " + sp + "Dictionary_Destination>, " + sp + "Dictionary_Action> >",
              sp + "Stub>, " + sp + "Dictionary_Outline>, " + sp + "Dictionary_PageLabel> >",
              sp + "Stub>, " + sp + "Stub>, " + sp + "Stub> >"})
            all[ns + "Dictionary_NameTreeNode3<" + kinds].values["Names"] = {"[(a) [0 0 1 1]]",
                                                                                 "[(a) [0 /Fit]]"};
        all[ns + "Shading"].values = {{"ShadingType", {"1", "2", "3", "4", "5", "6", "7"}},
                                      {"Extend", {"[true false]"}}};
        return all;
    }();
    return hints;
}

// What the dictionaries of one class showed.
struct Examined
{
    std::set<std::string> seen; // the dictionaries built, as text
    std::set<std::string> modelled;
    std::set<std::size_t> untaken;
    COS::ObjectPtr written; // of the last dictionary
};

// One dictionary to build: the rows as they come, with one row given one
// value, or starting from a seed.
struct Configuration
{
    std::size_t row;
    COS::ObjectPtr forced;
    COS::ObjectPtr seed;
};

// The codes of a failure with their data items, for the report.
std::string Describe(const Bastra::Errors& errors)
{
    std::string text;
    for (const Bastra::Error& error : errors) {
        text += " " + error.code;
        for (const std::wstring& item : error.data)
            text += " '" + Bastra::ToStr(item, '?') + "'";
    }
    return text;
}

// What one pass over a class's rows made: the dictionary, and per key
// whether the row that took it wrote it back.
struct Built
{
    COS::ObjectPtr dictionary;
    std::map<std::string, bool> writesBack;
    std::set<std::size_t> untaken; // active rows that took no value
    bool ownType = false;          // /Type is the class's own, written without a row
    std::string seedFailure;       // the error of a seed the class does not parse
};

class FieldTableRegistryTest : public Testing::TypedTest
{
protected:
    void SetUp() override
    {
        Testing::TypedTest::SetUp();
        const char* const direct[] = {
            "1", "0", "2", "0.5", "true", "false", "/Sample", "(Sample)", "(D:20240102030405Z)",
            "<FEFF00530061006D0070006C0065>", "(http://example.com/)", "[0 0 1 1]", "[0 1]", "[1]",
            "[2 0 0 2 0 0]", "[0.5 0.5 0.5]", "[/Sample]", "[(Sample)]", "[(A) (B)]", "[]", "<< >>",
        };
        for (const char* text : direct)
            pool.push_back(Parse(text));
        // A value given by reference, of each kind that rows check the
        // target of, and an array of a reference.
        for (const char* text : {"1", "/Sample", "(Sample)", "[0 0 1 1]", "<< >>"})
            pool.push_back(Put(text));
        pool.push_back(Put(StreamOf("<< >>", "x")));
        pool.push_back(Parse("[" + Ref(Put("<< >>")) + "]"));
    }

    static bool Takes(FieldTableProbe& probe, std::size_t row, Document& document, const COS::ConstObjectPtr& value)
    {
        try {
            return probe.Offer(row, document, value);
        } catch (const Bastra::Errors&) {
            return false;
        }
    }

    static bool WritesKey(const FieldTableProbe& probe, std::size_t row, const char* key)
    {
        COS::Object out;
        out.MakeDictionary();
        try {
            probe.WriteRow(row, out);
        } catch (const Bastra::Errors&) {
            return false;
        }
        return static_cast<bool>(out.dictItems.Get(key));
    }

    // The values a class's hints give a key.
    static std::vector<COS::ObjectPtr> Hinted(const std::string& name, const char* key)
    {
        std::vector<COS::ObjectPtr> values;
        const auto hinted = Hints().find(name);
        if (hinted != Hints().end()) {
            const auto texts = hinted->second.values.find(key);
            if (texts != hinted->second.values.end())
                for (const std::string& text : texts->second)
                    values.push_back(Parse(text));
        }
        return values;
    }

    // One pass over the rows in table order, as the read loop goes: each
    // active row is offered the forced value, or its own samples, the hints
    // and the pool, until it takes one; a value it also writes back is
    // preferred. What a row took last time is offered first.
    Built Build(FieldTableProbeMaker make, const Configuration& configuration,
                std::map<std::size_t, COS::ObjectPtr>& lastTaken)
    {
        const std::size_t forcedRow = configuration.row;
        const COS::ObjectPtr& forced = configuration.forced;
        Built built;
        built.dictionary = Parse("<< >>");
        std::unique_ptr<FieldTableProbe> probe = make();
        const std::string name = probe->ClassName();
        if (configuration.seed) {
            built.dictionary = boost::make_shared<COS::Object>(*configuration.seed);
            try {
                probe->Parse(*document, configuration.seed);
            } catch (const Bastra::Errors& errors) {
                built.seedFailure = Describe(errors);
                return built;
            }
        }
        // The /Type that the class writes of its own (not through a row)
        // and may require.
        try {
            if (const COS::ObjectPtr type = make()->Write()->dictItems.Get("Type")) {
                built.dictionary->dictItems.Set("Type", type);
                built.ownType = true;
            }
        } catch (const Bastra::Errors&) {
            // An object that cannot be written before it is filled in.
        }
        for (std::size_t row = 0; row < probe->RowCount(); ++row) {
            const char* key = probe->Key(row);
            if (!key || !probe->IsActive(row))
                continue;
            if (const COS::ObjectPtr chosen = built.dictionary->dictItems.Get(key)) {
                if (Takes(*probe, row, *document, chosen))
                    built.writesBack[key] = built.writesBack[key] || WritesKey(*probe, row, key);
                continue;
            }
            std::vector<COS::ObjectPtr> candidates;
            if (row == forcedRow) {
                candidates.push_back(forced);
            } else {
                const auto last = lastTaken.find(row);
                if (last != lastTaken.end())
                    candidates.push_back(last->second);
                for (const COS::ObjectPtr& sample : probe->Samples(row))
                    candidates.push_back(sample);
                for (const COS::ObjectPtr& hint : Hinted(name, key))
                    candidates.push_back(hint);
                for (const COS::ObjectPtr& value : pool)
                    candidates.push_back(value);
                for (const COS::ObjectPtr& object : objects)
                    candidates.push_back(object);
            }
            COS::ObjectPtr taken;
            bool writes = false;
            for (const COS::ObjectPtr& candidate : candidates) {
                // Beyond a value taken, only direct ones are tried for one
                // also written back: resolving references is what costs.
                if (taken && candidate->kind == COS::Object::Type::Reference)
                    continue;
                if (!Takes(*probe, row, *document, candidate))
                    continue;
                if (WritesKey(*probe, row, key)) {
                    taken = candidate;
                    writes = true;
                    break;
                }
                if (!taken)
                    taken = candidate;
            }
            if (!taken) {
                built.untaken.insert(row);
                continue;
            }
            if (!writes)
                Takes(*probe, row, *document, taken);
            if (row != forcedRow)
                lastTaken[row] = taken;
            built.dictionary->dictItems.Set(key, boost::make_shared<COS::Object>(*taken));
            built.writesBack[key] = writes;
        }
        return built;
    }

    // Parses the dictionary, or else a stream of it, into the probe: what
    // failed, "" for nothing.
    std::string ParseEither(FieldTableProbe& probe, const COS::ObjectPtr& dictionary)
    {
        std::string failure;
        for (const bool stream : {false, true}) {
            COS::ObjectPtr object = boost::make_shared<COS::Object>(*dictionary);
            if (stream) {
                object->kind = COS::Object::Type::Stream;
                object->valueText = "x";
            }
            try {
                probe.Parse(*document, object);
                return std::string();
            } catch (const Bastra::Errors& errors) {
                failure += (stream ? "; as a stream:" : "as a dictionary:") + Describe(errors);
            }
        }
        return failure;
    }

    // A dictionary whose rows each took their value may still fail a check
    // over several entries (an intent that the subtype does not allow): the
    // hinted values of its keys are tried instead, from the last key on,
    // until the class parses it; whether it does.
    bool Repair(FieldTableProbeMaker make, const std::string& name, Built& built)
    {
        COS::Dictionary& entries = built.dictionary->dictItems;
        for (std::size_t i = entries.Size(); i-- > 0;) {
            const std::string key = entries[i].key;
            const COS::ObjectPtr before = entries[i].value;
            for (const COS::ObjectPtr& hint : Hinted(name, key.c_str())) {
                entries.Set(key, hint);
                if (ParseEither(*make(), built.dictionary).empty())
                    return true;
            }
            entries.Set(key, before);
        }
        return false;
    }

    // The dictionary, or a stream of it, parsed by the class: what is wrong
    // with it, "" for nothing.
    std::string Check(FieldTableProbeMaker make, const Built& built, std::set<std::string>& modelled,
                      COS::ObjectPtr& written)
    {
        std::unique_ptr<FieldTableProbe> probe = make();
        const std::string failure = ParseEither(*probe, built.dictionary);
        if (!failure.empty())
            return "does not parse " + failure;
        std::ostringstream out;
        const COS::Dictionary& kept = probe->Kept();
        for (std::size_t i = 0; i < kept.Size(); ++i)
            if (kept[i].key != "Type" || !built.ownType)
                out << " /" << kept[i].key << " left unmodelled;";
        // The rows read and written, by key (several kinds' rows may share
        // one); the written keys must follow them in order.
        std::map<std::string, std::vector<std::size_t>> rowsOfKey;
        for (std::size_t row = 0; row < probe->RowCount(); ++row)
            if (probe->Key(row) && probe->IsActive(row))
                rowsOfKey[probe->Key(row)].push_back(row);
        try {
            written = probe->Write();
        } catch (const Bastra::Errors& errors) {
            return out.str() + " does not write:" + Describe(errors);
        }
        std::size_t last = 0;
        for (std::size_t i = 0; i < written->dictItems.Size(); ++i) {
            const auto rows = rowsOfKey.find(written->dictItems[i].key);
            if (rows == rowsOfKey.end())
                continue;
            const auto next = std::lower_bound(rows->second.begin(), rows->second.end(), last);
            if (next == rows->second.end())
                out << " /" << rows->first << " written out of table order;";
            else
                last = *next;
        }
        for (const auto& key : built.writesBack) {
            if (key.second && !written->dictItems.Get(key.first))
                out << " /" << key.first << " not written back;";
            if (!kept.Get(key.first))
                modelled.insert(key.first);
        }
        try {
            make()->Parse(*document, written);
        } catch (const Bastra::Errors& errors) {
            out << " what it writes does not parse again:" << Describe(errors);
        }
        return out.str();
    }

    // The dictionaries of a class: the rows as they come, then with each
    // value a row names (or is hinted) in turn, which may switch on the rows
    // of another kind, then from each seed.
    static std::vector<Configuration> ConfigurationsOf(const std::string& name, const FieldTableProbe& probe)
    {
        std::vector<Configuration> configurations = {{std::size_t(-1), nullptr, nullptr}};
        for (std::size_t row = 0; row < probe.RowCount(); ++row) {
            std::vector<COS::ObjectPtr> samples = probe.Samples(row);
            if (probe.Key(row))
                for (const COS::ObjectPtr& hint : Hinted(name, probe.Key(row)))
                    samples.push_back(hint);
            for (const COS::ObjectPtr& sample : samples)
                configurations.push_back({row, sample, nullptr});
        }
        const auto hinted = Hints().find(name);
        if (hinted != Hints().end())
            for (const std::string& seed : hinted->second.seeds)
                configurations.push_back({std::size_t(-1), nullptr, Parse(seed)});
        return configurations;
    }

    // One dictionary built and checked: what is wrong with it ("" for
    // nothing), and in examined the keys modelled, the rows that took no
    // value and what the class wrote.
    std::string Examine(FieldTableProbeMaker make, const std::string& name, const Configuration& configuration,
                        std::map<std::size_t, COS::ObjectPtr>& lastTaken, Examined& examined)
    {
        Built built = Build(make, configuration, lastTaken);
        if (!built.seedFailure.empty())
            return Text(*configuration.seed) + ": does not parse:" + built.seedFailure;
        if (!examined.seen.insert(Text(*built.dictionary)).second)
            return std::string();
        examined.untaken.insert(built.untaken.begin(), built.untaken.end());
        examined.written.reset();
        std::string failure = Check(make, built, examined.modelled, examined.written);
        if (failure.compare(0, 15, "does not parse ") == 0 && Repair(make, name, built))
            failure = Check(make, built, examined.modelled, examined.written);
        return failure.empty() ? failure : Text(*built.dictionary) + ":" + failure;
    }

    std::vector<COS::ObjectPtr> pool;
    // Objects of the classes that parsed: values for the rows of the
    // classes that hold them.
    std::vector<COS::ObjectPtr> objects;
};

TEST_F(FieldTableRegistryTest, EveryKeyOfEveryTableIsModelledAndWrittenBackInTableOrder)
{
    // The product's classes; the fixtures of the row mechanism's own tests
    // live in unnamed namespaces.
    std::map<std::string, FieldTableProbeMaker> classes;
    for (const FieldTableProbeMaker make : FieldTableRegistry::Classes()) {
        const std::string name = make()->ClassName();
        if (name.find("(anonymous namespace)") == std::string::npos)
            EXPECT_TRUE(classes.emplace(name, make).second) << name << " is listed twice";
    }
    ASSERT_GT(classes.size(), 100u);
    for (const auto& hinted : Hints())
        EXPECT_TRUE(classes.count(hinted.first)) << "hints for " << hinted.first << ", which is not listed";

    // First one object of each class, as it writes itself (so with its
    // /Type): values for the rows of the others that want an object of a
    // class (an optional content group, a function). A class whose object
    // needs one of another class is tried again once that one exists.
    std::map<std::string, std::map<std::size_t, COS::ObjectPtr>> lastTaken;
    std::set<std::string> withObject;
    for (bool more = true; more;) {
        more = false;
        for (const auto& entry : classes) {
            if (withObject.count(entry.first))
                continue;
            Examined examined;
            const Configuration plain = {std::size_t(-1), nullptr, nullptr};
            if (Examine(entry.second, entry.first, plain, lastTaken[entry.first], examined).empty() &&
                examined.written && examined.written->dictItems.Size() > 0) {
                // A stream by reference; a dictionary directly, which costs
                // no reading each time a row is offered it.
                const bool stream = examined.written->kind == COS::Object::Type::Stream;
                objects.push_back(stream ? Put(examined.written) : examined.written);
                withObject.insert(entry.first);
                more = true;
            }
        }
    }

    // Then every class with every value its rows name.
    for (const auto& entry : classes) {
        const std::string& name = entry.first;
        const std::unique_ptr<FieldTableProbe> probe = entry.second();
        std::ostringstream problems;
        Examined examined;
        for (const Configuration& configuration : ConfigurationsOf(name, *probe)) {
            const std::string failure = Examine(entry.second, name, configuration, lastTaken[name], examined);
            if (!failure.empty())
                problems << "\n  " << failure;
        }
        for (std::size_t row = 0; row < probe->RowCount(); ++row) {
            const char* key = probe->Key(row);
            if (key && !examined.modelled.count(key))
                problems << "\n  /" << key << " modelled in no dictionary"
                         << (examined.untaken.count(row) ? " (the row took no value offered)" : "");
        }
        if (!problems.str().empty())
            ADD_FAILURE() << name << ":" << problems.str();
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
