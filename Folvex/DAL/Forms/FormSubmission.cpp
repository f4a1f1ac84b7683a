// SubmitFormAction::Execute: chooses the fields, writes them in the
// action's format and sends them over HTTP or HTTPS.
//
// The one place the library talks to the network, so it is strict: the
// server is verified against the system's trusted CA store (which
// SSL_CERT_FILE and SSL_CERT_DIR may point elsewhere) and never against a
// file of the working directory; TLS 1.2 is the least accepted and no
// anonymous or null suite is offered; the certificate must name the host.
// Every connection, send and read has a time-out; at most a set number of
// answer bytes are read; an answer other than 2xx (redirects included) is
// a failure with its status and reason. The target sent is the URL's path
// and query as the action holds them, escapes untouched. Only the
// document's file name, never its folder, goes to the server.
#include <algorithm>
#include <istream>
#include <memory>
#include <sstream>

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>
#include <openssl/x509v3.h>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/SubmitFormAction.h"
#include "Folvex/DAL/Actions/SubmitURL.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FormExportText.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

std::string Utf8(const std::wstring& text)
{
    std::string bytes;
    Bastra::WStrToU8Sys(text, bytes);
    return bytes;
}

// The request target of a URL given as 7-bit bytes: what follows the
// scheme and authority up to a fragment, "/" in front when it is empty or
// only a query.
std::string RequestTarget(const std::string& url)
{
    std::size_t at = url.find(':');
    at = at == std::string::npos ? 0 : at + 1;
    if (url.compare(at, 2, "//") == 0)
        at = url.find_first_of("/?#", at + 2);
    std::string target = at == std::string::npos ? std::string() : url.substr(at);
    target = target.substr(0, target.find('#'));
    if (target.empty() || target[0] != '/')
        target.insert(0, "/");
    return target;
}

// Initialises the TLS library for one call and undoes it on every way out.
struct SSLUse
{
    SSLUse() { Poco::Net::initializeSSL(); }
    ~SSLUse() { Poco::Net::uninitializeSSL(); }
};

Poco::Net::Context::Ptr ClientContext(const std::string& host)
{
    Poco::Net::Context::Params params;
    // The system's trusted roots only: a file of the working folder must
    // never become one.
    params.caLocation.clear();
    params.verificationMode = Poco::Net::Context::VERIFY_RELAXED;
    params.verificationDepth = 9;
    params.loadDefaultCAs = true;
    params.cipherList = "HIGH:!aNULL:!eNULL:!ADH:!LOW:!EXP:!MD5:!RC4:@STRENGTH";
    Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    // The TLS library itself checks the certificate against the host (an
    // address literal against the certificate's addresses) during the
    // handshake.
    X509_VERIFY_PARAM* verify = SSL_CTX_get0_param(context->sslContext());
    X509_VERIFY_PARAM_set_hostflags(verify, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_ip_asc(verify, host.c_str()) != 1 &&
        X509_VERIFY_PARAM_set1_host(verify, host.c_str(), host.size()) != 1)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return context;
}

void Send(SubmitFormAction::Format format, SubmitFormAction::HTMLSubmitMethod method, const std::wstring& url,
          const std::string& body, const std::vector<std::pair<std::wstring, std::wstring>>& pairs,
          const std::wstring& proxyHost, std::uint16_t proxyPort, const SubmitFormAction::SubmitLimits& limits)
{
    if (url.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::string bytes = SubmitURLToBytes(url);
    const bool get = format == SubmitFormAction::HTML && method == SubmitFormAction::GET;
    if (!get && (format == SubmitFormAction::HTML ? pairs.empty() : body.empty()))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::unique_ptr<SSLUse> ssl;
    try {
        const Poco::URI uri(bytes);
        const std::string scheme = uri.getScheme();
        std::unique_ptr<Poco::Net::HTTPClientSession> session;
        if (scheme == "http") {
            session.reset(new Poco::Net::HTTPClientSession(uri.getHost(), uri.getPort()));
        } else if (scheme == "https") {
            ssl.reset(new SSLUse());
            session.reset(new Poco::Net::HTTPSClientSession(uri.getHost(), uri.getPort(), ClientContext(uri.getHost())));
        } else {
            FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION, bytes);
        }
        const Poco::Timespan timeout(static_cast<long>(limits.timeoutSeconds), 0);
        session->setTimeout(timeout, timeout, timeout);
        if (!proxyHost.empty())
            session->setProxy(Utf8(proxyHost), proxyPort);

        Poco::Net::HTTPRequest request(get ? Poco::Net::HTTPRequest::HTTP_GET : Poco::Net::HTTPRequest::HTTP_POST,
                                       RequestTarget(bytes), Poco::Net::HTTPMessage::HTTP_1_0);
        if (format == SubmitFormAction::HTML) {
            Poco::Net::HTMLForm form(get ? Poco::Net::HTMLForm::ENCODING_URL : Poco::Net::HTMLForm::ENCODING_MULTIPART);
            for (const auto& pair : pairs)
                form.add(Utf8(pair.first), Utf8(pair.second));
            if (get) {
                // The pairs go after the URL's own query, joined by "&".
                std::string query;
                std::ostringstream encoded;
                form.write(encoded);
                query = encoded.str();
                std::string target = request.getURI();
                if (!query.empty())
                    target += (target.find('?') == std::string::npos ? "?" : "&") + query;
                request.setURI(target);
                session->sendRequest(request);
            } else {
                form.prepareSubmit(request);
                form.write(session->sendRequest(request));
            }
        } else {
            request.setContentType(format == SubmitFormAction::FDF ? "application/vnd.fdf"
                                                                   : "application/vnd.adobe.xfdf");
            request.setContentLength(static_cast<std::streamsize>(body.size()));
            session->sendRequest(request).write(body.data(), static_cast<std::streamsize>(body.size()));
        }

        Poco::Net::HTTPResponse response;
        std::istream& answer = session->receiveResponse(response);
        const int status = static_cast<int>(response.getStatus());
        // A server that did not take the data (an error, a redirect) must not
        // be reported as a submission that succeeded.
        if (status < 200 || status > 299)
            FOLVEX_THROW(ERR_UNKNOWN, status, response.getReason());
        // Read (and drop) the answer up to the cap; the rest is not read.
        char buffer[8192];
        std::uint64_t read = 0;
        while (read < limits.maxAnswerBytes && answer) {
            const std::uint64_t want = std::min<std::uint64_t>(sizeof buffer, limits.maxAnswerBytes - read);
            answer.read(buffer, static_cast<std::streamsize>(want));
            read += static_cast<std::uint64_t>(answer.gcount());
            if (answer.gcount() == 0)
                break;
        }
    } catch (const Bastra::Errors&) {
        throw;
    } catch (const Poco::Net::SSLException& e) {
        FOLVEX_THROW(ERR_UNKNOWN, std::string(e.what()), e.message());
    } catch (const Poco::Exception& e) {
        BASTRA_THROW_INFO(Bastra::CPPErrorInfo(e), e.displayText());
    } catch (const std::exception& e) {
        BASTRA_THROW_INFO(Bastra::CPPErrorInfo(e));
    }
}

} // namespace

void SubmitFormAction::Execute(const std::wstring& documentPath, const std::wstring& proxyHost,
                               std::uint16_t proxyPort)
{
    Execute(documentPath, proxyHost, proxyPort, SubmitLimits());
}

void SubmitFormAction::Execute(const std::wstring& documentPath, const std::wstring& proxyHost,
                               std::uint16_t proxyPort, const SubmitLimits& limits)
{
    const Core::Ptr& core = GetCore();
    std::vector<FormField::Ptr> selection;
    if (m_Include) {
        selection = m_Fields;
    } else {
        // One walk of the form pairs the widgets of every page.
        const FormWidgetIndex index(core->m_Catalog);
        for (const ADP::Dictionary_PagePtr& page : core->m_Pages.Get()) {
            for (const FieldWidgetPair& pair : index.PageFields(page)) {
                const FormField::Ptr candidate = FormField::Create(core, page, pair.m_Field, pair.m_Widget);
                bool listed = false;
                for (const FormField::Ptr& field : m_Fields)
                    listed = listed || *field == *candidate;
                if (!listed)
                    selection.push_back(candidate);
            }
        }
    }
    std::vector<FormField::Ptr> kept;
    for (const FormField::Ptr& field : selection) {
        if (IsRequired(*field) && !field->HasValue())
            FOLVEX_THROW(ERR_FORM_NO_DATA, field->GetName());
        const FormField::Type type = field->GetType();
        const bool password = type == FormField::TypeText && dynamic_cast<const Text&>(*field).GetFlag(Text::Password);
        if (DoNotExport(*field) || password || type == FormField::TypePushButton)
            continue;
        kept.push_back(field);
    }
    if (kept.empty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);

    // Only the FDF and XFDF bodies name the document.
    std::string body;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    switch (m_Format) {
    case FDF:
        WriteFDFObject(PathToURI(documentPath), kept, body);
        break;
    case HTML:
        WriteHTMLPairs(kept, pairs);
        break;
    case XFDF:
        WriteXFDFObject(PathToURI(documentPath), kept, body);
        break;
    case PDF:
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::int32_t>(m_Format));
    }
    if (body.empty() && pairs.empty())
        FOLVEX_THROW(ERR_FORM_NO_DATA);
    Send(m_Format, m_Method, m_URL, body, pairs, proxyHost, proxyPort, limits);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
