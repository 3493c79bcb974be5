/*
 * Checks the counted interface reference on one small class that implements two interfaces, and
 * the text form of the ids used to ask for them. Converting a reference goes through the object's
 * QueryInterface, so the tests watch three things together: which pointer comes back, how the
 * shared count moves, and whether the source is left empty. A global counter shows when an object
 * is really destroyed.
 */
#include "API/Inc/Support/InterfaceRef.h"

#include <gtest/gtest.h>

using namespace zumcore;
using classref::InterfaceRef;

namespace {

// The three ids here differ only in their last byte, so a lookup that compared less than the whole
// id would mix the interfaces up.
struct IShape : classref::Unknown
{
    static constexpr utility::Guid kIID{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01};
    virtual int Corners() const = 0;
};

struct IColoured : classref::Unknown
{
    static constexpr utility::Guid kIID{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02};
    virtual int Colour() const = 0;
};

// Square does not implement this one, so each conversion to it must fail.
struct IUnrelated : classref::Unknown
{
    static constexpr utility::Guid kIID{0x11111111, 0x2222, 0x3333, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03};
};

// Shared by all tests in the program, so a test that reads it sets it to 0 first.
int gDestroyed = 0;

class Square : public IShape, public IColoured
{
public:
    ~Square() override { ++gDestroyed; }
    void* QueryInterface(const utility::Guid& inIID) override
    {
        // The result is an untyped pointer, so it must already point at the base asked for. An
        // interface missing from this list cannot be reached by conversion.
        return classref::AnswerInterfaces<IShape, IColoured>(this, inIID);
    }
    int Corners() const override { return 4; }
    int Colour() const override { return 7; }
};

InterfaceRef<IShape> MakeSquare()
{
    return classref::MakeShared<Square>();
}

// Counts the references to the whole object, whichever interface each of them was made for.
long UseCount(const InterfaceRef<IShape>& inRef)
{
    return inRef.GetSharedObject().use_count();
}

} // namespace

TEST(InterfaceRef, ConvertingBetweenInterfacesKeepsObjectAndCount)
{
    InterfaceRef<IShape> shape = MakeSquare();
    InterfaceRef<IShape> keep = shape;
    ASSERT_EQ(UseCount(keep), 2);

    // A moving conversion takes over the source's share, so the count stays at 2: keep and colour.
    InterfaceRef<IColoured> colour(std::move(shape));
    EXPECT_TRUE(shape.IsEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is the test
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->Colour(), 7);
    EXPECT_EQ(colour.GetObject(), keep.GetObject());
    // The two interfaces are separate bases at different addresses in one Square. Equality of
    // references therefore goes by the object, not by the interface pointer.
    EXPECT_NE(static_cast<void*>(colour.Get()), static_cast<void*>(keep.Get()));
    EXPECT_EQ(UseCount(keep), 2);
    EXPECT_TRUE(colour == keep);

    // A converting copy leaves its source engaged.
    InterfaceRef<IShape> back(colour);
    EXPECT_TRUE(colour);
    EXPECT_EQ(back->Corners(), 4);
    // The references are keep, colour and back.
    EXPECT_EQ(UseCount(keep), 3);
}

TEST(InterfaceRef, FailedConversionDropsTheSourceAndMayDestroyTheObject)
{
    gDestroyed = 0;
    InterfaceRef<IShape> shape = MakeSquare();
    InterfaceRef<IShape> keep = shape;

    // The source gives up its share even though the conversion fails, so the count falls from 2 to
    // 1.
    InterfaceRef<IUnrelated> none(std::move(shape));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(shape.IsEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is the test
    EXPECT_EQ(UseCount(keep), 1);

    // keep holds the last share, so this failed conversion destroys the object.
    InterfaceRef<IUnrelated> last(std::move(keep));
    EXPECT_TRUE(last.IsEmpty());
    EXPECT_EQ(gDestroyed, 1);

    // A converting copy that fails leaves its source alone.
    InterfaceRef<IShape> other = MakeSquare();
    InterfaceRef<IUnrelated> copyFailed(other);
    EXPECT_TRUE(copyFailed.IsEmpty());
    EXPECT_EQ(UseCount(other), 1);
}

TEST(InterfaceRef, EmptyReferenceThrowsNamingTheInterface)
{
    InterfaceRef<IShape> empty;
    try
    {
        // Throws before the virtual call is made, so no null pointer is followed.
        empty->Corners();
        FAIL() << "no exception";
    }
    catch (const config::NullPtrException& e)
    {
        // Looks for part of the text only, since the way a type name is spelled differs between
        // compilers.
        EXPECT_NE(std::string(e.what()).find("IShape"), std::string::npos) << e.what();
        EXPECT_LT(e.GetCode(), 0);
    }
    InterfaceRef<IShape> engaged = MakeSquare();
    EXPECT_EQ(engaged.operator->(), engaged.Get());
    EXPECT_EQ(InterfaceRef<IShape>(empty).IsEmpty(), true);
}

TEST(InterfaceRef, WeakReferenceDoesNotReviveAndAsksForTheInterface)
{
    std::weak_ptr<classref::UnknownBase> weak;
    {
        InterfaceRef<IShape> shape = MakeSquare();
        weak = shape.GetWeakReference();
        // The weak reference knows no interface, so each conversion asks the object for one. The
        // temporaries are gone at the end of their statements, which leaves the count at 1 below.
        EXPECT_EQ(InterfaceRef<IColoured>(weak)->Colour(), 7);
        EXPECT_TRUE(InterfaceRef<IUnrelated>(weak).IsEmpty());
        EXPECT_EQ(UseCount(shape), 1);
        // The object's own weak reference is set at creation.
        EXPECT_EQ(shape.GetObject()->GetSharedFromThis(), shape.GetSharedObject());
    }
    // The object died with shape, and the result is an empty reference instead of an exception.
    EXPECT_TRUE(InterfaceRef<IShape>(weak).IsEmpty());
}

TEST(InterfaceRef, UnknownBaseViewNeedsNoQuery)
{
    InterfaceRef<IShape> shape = MakeSquare();
    // Stays valid after the move below, because base takes over the share that keeps the object
    // alive.
    classref::UnknownBase* object = shape.GetObject();
    InterfaceRef<classref::UnknownBase> base(std::move(shape));
    EXPECT_EQ(base.Get(), object);
    EXPECT_EQ(base.GetObject(), object);
    EXPECT_EQ(classref::QueryInterfacePointer<IColoured>(base)->Colour(), 7);
    EXPECT_EQ(classref::QueryInterfacePointer<IUnrelated>(base), nullptr);
    // Asking through an empty reference gives null, where operator-> would throw.
    EXPECT_EQ(classref::QueryInterfacePointer<IShape>(InterfaceRef<IShape>()), nullptr);
}

TEST(InterfaceRef, VectorCopiesShareEachElement)
{
    classref::InterfaceRefVector<IShape> refs;
    for (int i = 0; i < 3; ++i)
        refs.push_back(MakeSquare());
    {
        // Copying the vector copies references, not squares: each count goes to 2 and returns to 1
        // when the copy dies.
        classref::InterfaceRefVector<IShape> copy = refs;
        for (const auto& ref : refs)
            EXPECT_EQ(UseCount(ref), 2);
    }
    for (const auto& ref : refs)
        EXPECT_EQ(UseCount(ref), 1);
}

TEST(Guid, TextRoundTrip)
{
    const auto parsed = utility::Guid::Parse("1747E402-08B2-4A3A-939C-85D6DBB0C12B");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, utility::Guid(0x1747e402, 0x08b2, 0x4a3a, 0x93, 0x9c, 0x85, 0xd6, 0xdb, 0xb0, 0xc1, 0x2b));
    // Parsing accepts upper case without braces, while printing gives lower case with them; the
    // next check shows the printed form parses too.
    EXPECT_EQ(parsed->ToString(), "{1747e402-08b2-4a3a-939c-85d6dbb0c12b}");
    EXPECT_EQ(utility::Guid::Parse(parsed->ToString()), parsed);
    // In order: nothing at all, one digit short, a wrong separator, a digit that is not
    // hexadecimal, and an opening brace without its partner.
    for (const char* bad : {"", "1747E402-08B2-4A3A-939C-85D6DBB0C12", "1747E402x08B2-4A3A-939C-85D6DBB0C12B",
                            "1747E402-08B2-4A3A-939C-85D6DBB0C12G", "{1747E402-08B2-4A3A-939C-85D6DBB0C12B"})
        EXPECT_FALSE(utility::Guid::Parse(bad)) << bad;
}
