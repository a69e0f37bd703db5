// Where the home page setting leads.
#include "app/HomePage.h"

#include <gtest/gtest.h>

// Checks ResolveHomePageAddress: a scheme keeps the address, a file path becomes a file address.
TEST(HomePage, AddressesWithASchemeStayAsTheyAre)
{
    EXPECT_EQ(ResolveHomePageAddress("https://example.org/tessaly/", "/opt/tessaly"), "https://example.org/tessaly/");
}

TEST(HomePage, FilePathsBecomeFileAddressesUnderThePrefix)
{
    // A relative path goes under the prefix, whose space turns into %20; an absolute one ignores
    // the prefix.
    EXPECT_EQ(ResolveHomePageAddress("share/doc/tessaly/guide.html", "/opt/my tessaly"),
              "file:///opt/my%20tessaly/share/doc/tessaly/guide.html");
    EXPECT_EQ(ResolveHomePageAddress("/srv/help/index.html", "/opt/tessaly"), "file:///srv/help/index.html");
}
