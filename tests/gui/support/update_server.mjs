// The version-information server on the loopback interface, answering what a test sets, with
// the header that lets the application's page read it.
import http from 'node:http';

export const PAGE_ORIGIN = 'app://localhost';

// `answer`: { status, body } (body: an object sent as JSON, or a text). `requests` lists what
// arrived, as { method, url, origin }.
export async function startUpdateServer(answer) {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push({ method: request.method, url: request.url, origin: request.headers.origin });
    const body = typeof answer.body === 'string' ? answer.body : JSON.stringify(answer.body);
    response.writeHead(answer.status ?? 200, {
      'content-type': 'application/json',
      'access-control-allow-origin': PAGE_ORIGIN,
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/api/versions.php`,
    requests,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}
