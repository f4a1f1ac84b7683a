// Form submission on loopback only, against servers the tests start and
// stop themselves: a small Python HTTP server that records each request
// (request line, headers, body), and openssl s_server with a self-signed
// certificate, a certificate for another host name and one from a test CA
// trusted through SSL_CERT_FILE.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FormExportTesting.h"
#include "Folvex/DAL/Forms/FormExportText.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::RunCommand;
using Testing::CodeOf;
using Testing::Failure;
typedef SubmitFormAction SF;

// Answers by the first path segment: /ok 200, /404, /500, /redirect 302,
// /silent never; each request is appended to the record file as the
// request line, the headers, and the body.
const char* const ServerScript = R"PY(
import http.server, socketserver, sys, time, os
record, portfile = sys.argv[1], sys.argv[2]
class H(http.server.BaseHTTPRequestHandler):
    def handle_one_request(self):
        try:
            super().handle_one_request()
        except Exception:
            pass
    def run(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else b''
        with open(record, 'ab') as f:
            f.write(b'\x00REQUEST\x00' + self.requestline.encode('latin-1') + b'\n' + bytes(self.headers) + body)
        first = self.path.split('/')[1] if '/' in self.path else ''
        if first.startswith('silent'):
            time.sleep(60)
            return
        if first.startswith('endless'):
            self.send_response(200)
            self.end_headers()
            while True:
                self.wfile.write(b'x' * 65536)
        codes = {'404': 404, '500': 500, 'redirect': 302}
        code = codes.get(first.split('?')[0], 200)
        self.send_response(code)
        if code == 302:
            self.send_header('Location', 'http://127.0.0.1:1/')
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')
    do_GET = run
    do_POST = run
    def log_message(self, *a):
        pass
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(('127.0.0.1', 0), H)
open(portfile + '.tmp', 'w').write(str(s.server_address[1]))
os.rename(portfile + '.tmp', portfile)
s.serve_forever()
)PY";

class DalFormSubmissionTest : public Testing::FormExportTest
{
protected:
    void TearDown() override
    {
        for (const std::string& pid : pids)
            RunCommand("kill " + pid + " 2>/dev/null");
        pids.clear();
        if (!savedCertFile.empty())
            setenv("SSL_CERT_FILE", savedCertFile.c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
        Testing::FormExportTest::TearDown();
    }

    // Waits (generously) until the file exists and holds the text; its
    // content, or empty.
    static std::string WaitFor(const std::string& path, const std::string& text)
    {
        for (int i = 0; i < 300; ++i) {
            std::ifstream in(path);
            const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!content.empty() && content.find(text) != std::string::npos)
                return content;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    }

    // Starts a command in the background; its process id is kept to stop it.
    void Start(const std::string& command)
    {
        const std::string pidFile = Path("pid" + std::to_string(pids.size()));
        ASSERT_TRUE(RunCommand("(" + command + ") & echo $! > '" + pidFile + "'"));
        const std::string pid = WaitFor(pidFile, "\n");
        ASSERT_FALSE(pid.empty());
        pids.push_back(pid.substr(0, pid.find('\n')));
    }

    // The recording server; the URL of its root without the final slash,
    // empty when it did not start.
    std::wstring StartHTTP()
    {
        const std::string script = Path("server.py");
        WriteBytes(script, ServerScript);
        Start("exec python3 '" + script + "' '" + Path("record") + "' '" + Path("port") + "' >/dev/null 2>&1");
        const std::string port = WaitFor(Path("port"), "");
        return port.empty() ? std::wstring() : L"http://127.0.0.1:" + std::wstring(port.begin(), port.end());
    }

    // The requests recorded so far, each as one text.
    std::vector<std::string> Requests()
    {
        std::string all = ReadBytes(Path("record"));
        std::vector<std::string> requests;
        const std::string mark("\0REQUEST\0", 9);
        for (std::size_t at = all.find(mark); at != std::string::npos;) {
            const std::size_t next = all.find(mark, at + mark.size());
            requests.push_back(all.substr(at + mark.size(), next == std::string::npos ? std::string::npos
                                                                                        : next - at - mark.size()));
            at = next;
        }
        return requests;
    }

    std::vector<std::string> pids;
    std::string savedCertFile = std::getenv("SSL_CERT_FILE") ? std::getenv("SSL_CERT_FILE") : "";
};

TEST_F(DalFormSubmissionTest, RequestsCarryPathQueryTypeAndBody)
{
    if (!HaveTool("python3"))
        GTEST_SKIP() << "needs python3";
    const std::wstring base = StartHTTP();
    ASSERT_FALSE(base.empty());
    const Core::Ptr core = BuildForm();
    const std::wstring document = L"/home/me/secret/my form.pdf";

    // XFDF: the path with its escape and the query, as the URL gives them.
    MakeAction(core, base + L"/ok/p%3Fx?q=1", SF::XFDF, SF::GET).Execute(document, L"", 0);
    // FDF.
    MakeAction(core, base + L"/ok/fdf", SF::FDF, SF::POST).Execute(document, L"", 0);
    // HTML: GET appends the pairs to the URL's own query; POST sends
    // multipart form data.
    MakeAction(core, base + L"/ok/get?k=v", SF::HTML, SF::GET).Execute(document, L"", 0);
    MakeAction(core, base + L"/ok", SF::HTML, SF::POST).Execute(document, L"", 0);

    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::string xfdf;
    // The document goes to the writers as its URI.
    EXPECT_EQ(PathToURI(document), "file:///home/me/secret/my%20form.pdf");
    MakeAction(core, L"http://h/", SF::XFDF, SF::POST).WriteXFDFObject(PathToURI(document), AllFields(core), xfdf);
    EXPECT_NE(xfdf.find("<f href=\"my%20form.pdf\"/>"), std::string::npos) << xfdf;
    EXPECT_EQ(requests[0].rfind("POST /ok/p%3Fx?q=1 HTTP/1.0\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("Content-Type: application/vnd.adobe.xfdf"), std::string::npos);
    EXPECT_EQ(requests[0].substr(requests[0].size() - xfdf.size()), xfdf);

    EXPECT_EQ(requests[1].rfind("POST /ok/fdf HTTP/1.0\n", 0), 0u) << requests[1];
    EXPECT_NE(requests[1].find("Content-Type: application/vnd.fdf"), std::string::npos);
    EXPECT_NE(requests[1].find("%FDF-1.2"), std::string::npos);

    EXPECT_EQ(requests[2].rfind("GET /ok/get?k=v&nm=A%0AB", 0), 0u) << requests[2];
    EXPECT_NE(requests[2].find("&lb%5B%5D=y&lb%5B%5D=z&co=e1&a.b.c=deep HTTP/1.0\n"), std::string::npos)
        << requests[2];

    EXPECT_EQ(requests[3].rfind("POST /ok HTTP/1.0\n", 0), 0u) << requests[3];
    EXPECT_NE(requests[3].find("Content-Type: multipart/form-data; boundary="), std::string::npos);
    EXPECT_NE(requests[3].find("Content-Disposition: form-data; name=\"lb[]\"\r\n\r\nz\r\n"), std::string::npos)
        << requests[3];
    for (const std::string& request : requests)
        EXPECT_EQ(request.find("secret"), std::string::npos) << request;

    // The multipart body is the one curl -F sends for the same pairs, but
    // for the boundary.
    if (!HaveTool("curl"))
        return;
    const std::string url(base.begin(), base.end());
    WriteBytes(Path("nm.txt"), "A\nB & <c>\t\"q\"");
    ASSERT_TRUE(RunCommand("curl -s -o /dev/null -0 -F 'nm=<" + Path("nm.txt") + "' --form-string radio=b "
                           "--form-string cb=Off --form-string 'lb[]=y' --form-string 'lb[]=z' --form-string co=e1 "
                           "--form-string a.b.c=deep '" + url + "/ok/curl'"));
    const auto normalised = [](const std::string& request) {
        const std::string key = "boundary=";
        const std::size_t at = request.find(key);
        std::string boundary = request.substr(at + key.size(), request.find('\n', at) - at - key.size());
        // Quoted or not, as each client writes it.
        boundary.erase(std::remove_if(boundary.begin(), boundary.end(), [](char c) { return c == '"' || c == '\r'; }),
                       boundary.end());
        std::string body = request.substr(request.find("\n\n") + 2);
        for (std::size_t found; (found = body.find(boundary)) != std::string::npos;)
            body.replace(found, boundary.size(), "BOUNDARY");
        return body;
    };
    const std::vector<std::string> withCurl = Requests();
    ASSERT_EQ(withCurl.size(), 5u);
    EXPECT_EQ(normalised(withCurl[3]), normalised(withCurl[4]));
}

TEST_F(DalFormSubmissionTest, AnswersOtherThan2xxAndSilenceAreErrors)
{
    if (!HaveTool("python3"))
        GTEST_SKIP() << "needs python3";
    const std::wstring base = StartHTTP();
    ASSERT_FALSE(base.empty());
    const Core::Ptr core = BuildForm();
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> rows{
        {L"/404", {L"404", L"Not Found"}},
        {L"/500", {L"500", L"Internal Server Error"}},
        {L"/redirect", {L"302", L"Found"}},
    };
    for (const auto& row : rows) {
        const auto failure =
            Failure([&] { MakeAction(core, base + row.first, SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0); });
        EXPECT_EQ(failure.first, CodeOf(ERR_UNKNOWN));
        EXPECT_EQ(failure.second, row.second);
    }
    // A server that takes the request and never answers: the read times
    // out instead of waiting for ever.
    SF::SubmitLimits limits;
    limits.timeoutSeconds = 1;
    const auto silent = Failure(
        [&] { MakeAction(core, base + L"/silent", SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0, limits); });
    EXPECT_FALSE(silent.first.empty());
    EXPECT_NE(silent.first, CodeOf(ERR_UNKNOWN));
    // Other schemes are refused before any connection.
    const auto ftp = Failure([&] { MakeAction(core, L"FTP://h/x", SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0); });
    EXPECT_EQ(ftp.first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Failure([&] { MakeAction(core, base + L"/ok", SF::PDF, SF::POST).Execute(L"f.pdf", L"", 0); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// Only the FDF and XFDF bodies name the document: with the working folder
// gone, an HTML submission is still sent, a PDF one refused as such, and an
// XFDF one of a relative path fails with an error list.
TEST_F(DalFormSubmissionTest, OnlyTheBodiesThatNameTheDocumentAskForItsURI)
{
    if (!HaveTool("python3"))
        GTEST_SKIP() << "needs python3";
    const std::wstring base = StartHTTP();
    ASSERT_FALSE(base.empty());
    const Core::Ptr core = BuildForm();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string gone = Path("gone");
    ASSERT_TRUE(RunCommand("mkdir '" + gone + "'"));
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_NO_THROW(MakeAction(core, base + L"/ok", SF::HTML, SF::POST).Execute(L"f.pdf", L"", 0));
    EXPECT_EQ(Failure([&] { MakeAction(core, base + L"/ok", SF::PDF, SF::POST).Execute(L"f.pdf", L"", 0); }).first,
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_FALSE(
        Failure([&] { MakeAction(core, base + L"/ok", SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0); }).first.empty());
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(Requests().size(), 1u);
}

// An answer that never ends is read up to the cap and then left.
TEST_F(DalFormSubmissionTest, EndlessAnswersAreCut)
{
    if (!HaveTool("python3"))
        GTEST_SKIP() << "needs python3";
    const std::wstring base = StartHTTP();
    ASSERT_FALSE(base.empty());
    const Core::Ptr core = BuildForm();
    SF::SubmitLimits limits;
    limits.maxAnswerBytes = 256 * 1024;
    const std::wstring url = base + L"/endless";
    EXPECT_NO_THROW(MakeAction(core, url, SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0, limits));
}

// The selection: a required field without a value stops the submission
// with its name (one holding only its default has a value, and the
// submission goes on to the connection, which port 1 refuses); password
// fields, no-export fields and push buttons are never sent, and nothing
// left to send is an error.
TEST_F(DalFormSubmissionTest, RequiredPasswordAndNoExportFields)
{
    const std::wstring url = L"http://127.0.0.1:1/never";
    {
        const Core::Ptr core = BuildForm("", "", "/Ff 2");
        const auto failure = Failure([&] { MakeAction(core, url, SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0); });
        EXPECT_EQ(failure.first, CodeOf(ERR_FORM_NO_DATA));
        EXPECT_EQ(failure.second, std::vector<std::wstring>{L"empty"});
    }
    {
        const Core::Ptr core = BuildForm("", "", "/Ff 2 /DV (default)");
        const auto failure = Failure([&] { MakeAction(core, url, SF::XFDF, SF::POST).Execute(L"f.pdf", L"", 0); });
        EXPECT_NE(failure.first, CodeOf(ERR_FORM_NO_DATA));
        EXPECT_NE(failure.first, "");
    }
    for (const std::string flags : {"/Ff 8192", "/Ff 4"}) {
        const Core::Ptr core = BuildForm("", flags);
        const std::vector<FormField::Ptr> only{AllFields(core)[0]};
        const auto failure =
            Failure([&] { MakeAction(core, url, SF::XFDF, SF::POST, false, false, only).Execute(L"f.pdf", L"", 0); });
        EXPECT_EQ(failure.first, CodeOf(ERR_OBJECT_NOT_FOUND)) << flags;
    }
}

// HTTPS trusts the system store (here the test CA through SSL_CERT_FILE)
// and checks the host name: a self-signed certificate and a certificate
// for another host (name or address) are refused, the test CA's
// certificate for the host is accepted, by name and by address. A "rootcert.pem" in the working directory is never trusted.
TEST_F(DalFormSubmissionTest, HTTPSVerifiesTheChainAndTheHostName)
{
    if (!HaveTool("openssl") || !HaveTool("python3"))
        GTEST_SKIP() << "needs openssl and python3";
    const std::string dir = Path("");
    const auto run = [&](const std::string& command) {
        ASSERT_TRUE(RunCommand("cd '" + dir + "' && " + command + " >/dev/null 2>&1")) << command;
    };
    const std::string san = "-addext 'subjectAltName=DNS:localhost' ";
    run("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test CA'");
    run("openssl req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 2 -subj '/CN=localhost' " +
        san);
    for (const std::string& name : {std::string("good"), std::string("wrong")}) {
        run("openssl req -newkey rsa:2048 -nodes -keyout " + name + ".key -out " + name + ".csr -subj '/CN=" +
            (name == "good" ? "localhost" : "wrong.example") + "'");
        run("printf 'subjectAltName=" +
            std::string(name == "good" ? "DNS:localhost,IP:127.0.0.1" : "DNS:wrong.example,IP:127.0.0.2") +
            "\\n' > " + name + ".ext && openssl x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key " +
            "-CAcreateserial -out " + name + ".pem -days 2 -extfile " + name + ".ext");
    }
    setenv("SSL_CERT_FILE", (dir + "/ca.pem").c_str(), 1);

    const Core::Ptr core = BuildForm();
    const std::vector<std::pair<std::string, std::string>> rows{
        {"self", "localhost"}, {"wrong", "localhost"}, {"wrong", "127.0.0.1"}, {"good", "localhost"}, {"good", "127.0.0.1"}};
    for (const auto& row : rows) {
        const std::string& name = row.first;
        const std::string port =
            CommandOutput("python3 -c \"import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                          "print(s.getsockname()[1])\"");
        const std::string portText = port.substr(0, port.find('\n'));
        const std::string log = Path(name + portText + ".log");
        Start("cd '" + dir + "' && cp self.pem rootcert.pem && exec openssl s_server -accept 127.0.0.1:" + portText +
              " -cert " + name + ".pem -key " + name + ".key -www -naccept 1 > '" + log + "' 2>&1");
        ASSERT_FALSE(WaitFor(log, "ACCEPT").empty()) << name;
        const std::string url8 = "https://" + row.second + ":" + portText + "/s";
        const std::wstring url(url8.begin(), url8.end());
        // A trap: the self-signed certificate as rootcert.pem in the
        // working directory of the process.
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        const auto submit = [&] { MakeAction(core, url, SF::HTML, SF::GET).Execute(L"f.pdf", L"", 0); };
        if (name == "good")
            EXPECT_NO_THROW(submit()) << url8;
        else
            EXPECT_FALSE(Failure(submit).first.empty()) << name << " " << url8;
        ASSERT_EQ(chdir(cwd), 0);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
