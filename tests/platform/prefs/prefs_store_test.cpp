// The store's values in memory: typed reads, the flat namespace, deletion, text it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using namespace nb;

namespace {

// Drives a PrefStore that no test opens on a folder, then the static Prefs facade. Each fixture
// test gets its own empty store and starts with the log's memory cleared, since the UTF-8 test
// counts error entries. The two table-driven tests push all their cases through one store, so they
// wipe it at the start of each pass. The facade test has no fixture and its state is shared across
// the process, so it closes the facade before relying on it being empty.
struct StoreTest : ::testing::Test {
  StoreTest() {
    Log::setEcho(false);
    Log::clearMemory();
  }
  PrefStore store;  // no folder: memory only
};

TEST_F(StoreTest, EachTypeReadsBackOnlyThroughItsOwnGetter) {
  struct Case {
    PrefType type;
    // A lambda without captures converts to this plain pointer, so the store has to come in as an
    // argument.
    void (*set)(PrefStore&);
  };
  const Case cases[] = {
      {PrefType::Int, [](PrefStore& s) { s.setInt("k", 7); }},
      {PrefType::Float, [](PrefStore& s) { s.setFloat("k", 2.5f); }},
      {PrefType::String, [](PrefStore& s) { s.setString("k", "seven"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    store.deleteAll();
    c.set(store);
    EXPECT_TRUE(store.hasKey("k"));
    EXPECT_EQ(store.type("k"), c.type);
    // A getter of the wrong type gives back the caller's default and converts nothing: with 2.5f
    // stored, getInt yields -1, getFloat 2.5f and getString "def".
    EXPECT_EQ(store.getInt("k", -1), c.type == PrefType::Int ? 7 : -1);
    EXPECT_EQ(store.getFloat("k", -1.0f), c.type == PrefType::Float ? 2.5f : -1.0f);
    EXPECT_EQ(store.getString("k", "def"), c.type == PrefType::String ? "seven" : "def");
  }
}

TEST_F(StoreTest, MissingKeysReadAsTheCallersDefault) {
  EXPECT_FALSE(store.hasKey("STORECOINS"));
  EXPECT_EQ(store.type("STORECOINS"), PrefType::None);
  // A default other than zero tells "missing" apart from a getter that simply returns 0.
  EXPECT_EQ(store.getInt("STORECOINS", 1), 1);
  EXPECT_EQ(store.getFloat("NitrousGift", 0.5f), 0.5f);
  EXPECT_EQ(store.getString("IsRated", "false"), "false");
}

TEST_F(StoreTest, OneNamespaceASetReplacesAKeyOfAnotherType) {
  store.setInt("Bike2", 1);
  store.setString("Bike2", "Unlock");
  // One entry, not two: the string took the integer's place instead of sitting beside it.
  EXPECT_EQ(store.size(), 1u);
  EXPECT_EQ(store.getString("Bike2", ""), "Unlock");
  EXPECT_EQ(store.getInt("Bike2", 0), 0);
  store.setFloat("Bike2", 3.0f);
  EXPECT_EQ(store.getString("Bike2", "none"), "none");
  EXPECT_EQ(store.getFloat("Bike2", 0.0f), 3.0f);
}

TEST_F(StoreTest, DeleteKeyRemovesOneAndDeleteAllRemovesEvery) {
  store.setInt("STORECOINS", 5000);
  store.setInt("LEVELSUNLOCK", 4);
  store.setString("Bike1", "Unlock");
  store.setFloat("NitrousGift", 10.0f);

  store.deleteKey("LEVELSUNLOCK");
  store.deleteKey("no such key");
  EXPECT_FALSE(store.hasKey("LEVELSUNLOCK"));
  EXPECT_EQ(store.getInt("LEVELSUNLOCK", 0), 0);
  // The comparison depends on order: keys() must come back sorted, although STORECOINS was set
  // first. It also shows that deleting the unknown key disturbed nothing.
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"Bike1", "NitrousGift", "STORECOINS"}));

  store.deleteAll();
  EXPECT_EQ(store.size(), 0u);
  for (const char* k : {"STORECOINS", "Bike1", "NitrousGift"}) EXPECT_FALSE(store.hasKey(k)) << k;
  EXPECT_EQ(store.getInt("STORECOINS", 0), 0);
  // The owners re-create their keys afterwards, as on a fresh install.
  store.setInt("STORECOINS", 0);
  EXPECT_TRUE(store.hasKey("STORECOINS"));
}

TEST_F(StoreTest, TextThatIsNotUtf8IsRefusedAndLogged) {
  struct Case {
    // Held as std::string so that a case can contain a NUL; its length of 10 is 3 letters, the NUL
    // and 6 letters.
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"", true},
      {std::string("nul\0inside", 10), true},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x8d", true},  // été € and a 4-byte character
      {"\xf4\x8f\xbf\xbf", true},                                  // U+10FFFF
      {"\x80", false},                                             // lone continuation byte
      {"\xc0\xaf", false},                                         // overlong '/'
      {"\xe0\x80\xaf", false},                                     // overlong, 3 bytes
      {"\xed\xa0\x80", false},                                     // a surrogate
      {"\xf4\x90\x80\x80", false},                                 // above U+10FFFF
      {"\xe2\x82", false},                                         // cut short
      {"\xff", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    store.deleteAll();
    Log::clearMemory();
    store.setString("value", c.text);
    // The same text now serves as a key, so keys and values are held to one rule, and the empty
    // string must work as both.
    store.setInt(c.text, 1);
    EXPECT_EQ(store.hasKey("value"), c.valid);
    EXPECT_EQ(store.hasKey(c.text), c.valid);
    if (c.valid) {
      EXPECT_EQ(store.getString("value", "?"), c.text);
      EXPECT_EQ(store.getInt(c.text, 0), 1);
    }
    size_t errors = 0;
    for (const auto& e : Log::entries()) errors += e.level == LogLevel::Error;
    // Bad text is refused twice, once as a value and once as a key, with one error logged for
    // each.
    EXPECT_EQ(errors, c.valid ? 0u : 2u);
  }
}

TEST(PrefsFacade, WorksInMemoryUntilOpenedAndCloseStartsOver) {
  Prefs::close();
  EXPECT_FALSE(Prefs::store().persistent());
  Prefs::setInt("STORECOINS", 250);
  EXPECT_EQ(Prefs::getInt("STORECOINS", 0), 250);
  // Flushing with no folder open counts as success.
  EXPECT_TRUE(Prefs::flush());
  Prefs::close();
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
}

}  // namespace
