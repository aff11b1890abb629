#include "WizardFixture.h"

namespace upkeep::test {
namespace {

using QuotedSettings = WizardFixture;

// A settings file edited by hand may quote the address: the quotes are not part of it.
TEST_F(QuotedSettings, AQuotedServerAddressIsFetched) {
    Publisher publisher;
    publisher.start();
    settings("Server_File=\"" + publisher.url() +
             "\"\r\nProgram_Name='Kerf'\r\nCurrent_Version=\"1.80\"\r\n");
    ASSERT_TRUE(start());
    nextToVersion();
    EXPECT_FALSE(session().transferFailed());
    ASSERT_EQ(publisher.server->requests().size(), 1u);
    EXPECT_TRUE(publisher.server->requests()[0].starts_with("GET /upkeep.upk HTTP/"))
        << publisher.server->requests()[0];
    EXPECT_EQ(label(line("bodyLine1")), "Vous avez la version 1.80,  La dernière version est la 1.90.");
}

} // namespace
} // namespace upkeep::test
