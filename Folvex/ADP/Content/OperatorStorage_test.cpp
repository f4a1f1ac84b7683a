#include "Folvex/ADP/Content/OperatorStorage.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/OperatorFactory.h"
#include "Folvex/ADP/Content/OperatorTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP::Content;
using namespace Vantrelle::Folvex::ADP::Content::Testing;

namespace {

class PlacedOperators : public InitializedTest
{
};

// An operator larger than any class of the table.
class LargeOperator : public Operator
{
public:
    LargeOperator() : Operator(OperatorType_Undocumented) {}
    void SaveSerialize(COS::Content::Operator& out) const override { out.Clear(); }
    char payload[4096] = {};
};

// Text objects, boxes and shorthands of every size class, salted so that
// each content writes other bytes.
std::string ContentOf(int count, int salt)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "BT /F" + std::to_string(salt) + " " + std::to_string(i % 50) + " Tf 1 0 0 1 " + std::to_string(i) +
                 " 5 Tm (w" + std::to_string(i) + ") Tj 2 TL (x) ' ET q " + std::to_string(i + salt) +
                 " 2 3 4 re f Q\n";
    return bytes;
}

// The content read into a list under a reading scope of its own, so that
// the list's copies are placed as well.
std::unique_ptr<Operators> Read(int count, int salt)
{
    std::unique_ptr<Operators> list(new Operators());
    const std::string bytes = ContentOf(count, salt);
    const OperatorStorage::ReadingScope reading;
    Load(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, false, *list);
    return list;
}

// Each operator written on its own.
std::vector<std::string> Written(const Operators& list)
{
    std::vector<std::string> texts;
    for (const Operator* op : list)
        texts.push_back(Write(*op));
    return texts;
}

} // namespace

// Operators placed while reading share storage. Each stays whole however the
// others of its content go (on another thread, while more content is read
// here), and contents go in any order; operators made outside reading, and
// one larger than any class, have storage of their own.
TEST_F(PlacedOperators, OutliveTheirNeighboursOnAnyThread)
{
    std::unique_ptr<Operators> first = Read(2000, 0);
    const std::vector<std::string> firstTexts = Written(*first);
    std::vector<std::string> survivors;
    for (std::size_t i = 0; i < firstTexts.size(); i += 2)
        survivors.push_back(firstTexts[i]);

    std::thread other([&] {
        bool odd = false;
        for (auto it = first->begin(); it != first->end();) {
            if ((odd = !odd)) {
                ++it;
            } else {
                delete *it;
                it = first->erase(it);
            }
        }
    });
    std::unique_ptr<Operators> second = Read(2000, 1);
    other.join();
    EXPECT_EQ(Written(*first), survivors);
    EXPECT_EQ(Written(*second), Written(*Read(2000, 1)));

    std::unique_ptr<Operators> third = Read(500, 2);
    const std::vector<std::string> thirdTexts = Written(*third);
    std::thread last([&] { second.reset(); });
    first.reset();
    last.join();
    EXPECT_EQ(Written(*third), thirdTexts);
    third.reset();

    std::unique_ptr<Operator> plain(new Operator_Null());
    std::unique_ptr<Operator> large(new LargeOperator());
    {
        const ADP::Content::OperatorStorage::ReadingScope reading;
        std::unique_ptr<Operator> placedLarge(new LargeOperator());
        static_cast<LargeOperator&>(*placedLarge).payload[4095] = 1;
        std::unique_ptr<Operator> copy = plain->Clone();
        EXPECT_EQ(copy->m_Type, OperatorType_Null);
        large.reset();
    }
    EXPECT_EQ(plain->m_Type, OperatorType_Null);
}
