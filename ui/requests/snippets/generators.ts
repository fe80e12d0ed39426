import {
  csharpLiteral,
  dartLiteral,
  goLiteral,
  javaLiteral,
  javascriptLiteral,
  kotlinLiteral,
  phpLiteral,
  printfArgument,
  pythonLiteral,
  rubyLiteral,
  shellQuote,
  swiftLiteral,
} from './literals';
import { urlForParser } from './codeUrl';
import { isAscii, sendableHeaders } from './sendableHeaders';
import type { SnippetRequest } from './snippetRequest';

export type SnippetLanguageId =
  | 'curl'
  | 'javascript'
  | 'python'
  | 'java'
  | 'csharp'
  | 'go'
  | 'php'
  | 'ruby'
  | 'swift'
  | 'kotlin'
  | 'dart';

export interface SnippetLanguage {
  id: SnippetLanguageId;
  label: string;
  /** The code editor's language. */
  editorLanguage: string;
}

export const snippetLanguages: readonly SnippetLanguage[] = [
  { id: 'curl', label: 'cURL', editorLanguage: 'shell' },
  { id: 'javascript', label: 'JavaScript', editorLanguage: 'javascript' },
  { id: 'python', label: 'Python', editorLanguage: 'python' },
  { id: 'java', label: 'Java', editorLanguage: 'java' },
  { id: 'csharp', label: 'C#', editorLanguage: 'csharp' },
  { id: 'go', label: 'Go', editorLanguage: 'go' },
  { id: 'php', label: 'PHP', editorLanguage: 'php' },
  { id: 'ruby', label: 'Ruby', editorLanguage: 'ruby' },
  { id: 'swift', label: 'Swift', editorLanguage: 'swift' },
  { id: 'kotlin', label: 'Kotlin', editorLanguage: 'kotlin' },
  { id: 'dart', label: 'Dart', editorLanguage: 'dart' },
];

/** "Get", "Post", …: the method with only its first letter upper case. */
function methodCapitalised(method: string): string {
  return method.charAt(0).toUpperCase() + method.slice(1).toLowerCase();
}

const isHead = (method: string) => method.toUpperCase() === 'HEAD';

function curl({ method, url, headers, body }: SnippetRequest): string[] {
  const target = shellQuote(urlForParser(url, 'lenient'));
  // Unless told otherwise curl reads [ ] and { } in a URL (an IPv6 host, /items[0], an unresolved {{id}}) as ranges and sets.
  const curlCommand = /[[\]{}]/.test(url) ? 'curl --globoff' : 'curl';
  // `-X HEAD` makes curl wait for a body that never comes; `-d` would read "@name" as a file.
  const command = isHead(method) ? `${curlCommand} -I ${target}` : `${curlCommand} -X ${shellQuote(method)} ${target}`;
  // A shell word cannot hold NUL: such a body is written by printf and read from standard input.
  const piped = body !== null && body.includes('\0');
  const lines = [piped ? `printf '%b' ${printfArgument(body)} | ${command} \\` : `${command} \\`];
  for (const [name, value] of headers) lines.push(`  -H ${shellQuote(`${name}: ${value}`)} \\`);
  if (body !== null) lines.push(piped ? '  --data-binary @-' : `  --data-raw ${shellQuote(body)}`);
  else lines[lines.length - 1] = lines[lines.length - 1]!.slice(0, -2);
  return lines;
}

function javascript({ method, url, headers, body }: SnippetRequest): string[] {
  const J = javascriptLiteral;
  const lines = [`const response = await fetch(${J(urlForParser(url, 'lenient'))}, {`, `  method: ${J(method)},`, '  headers: {'];
  if (headers.length === 0) lines.push('    // no headers');
  // fetch sends each character of a header value as one byte, so beyond ASCII the value's UTF-8 bytes are spelled out.
  const headerValue = (value: string) => (isAscii(value) ? J(value) : `String.fromCharCode(...new TextEncoder().encode(${J(value)}))`);
  for (const [name, value] of headers) lines.push(`    ${J(name)}: ${headerValue(value)},`);
  if (body !== null) lines.push('  },', `  body: ${J(body)}`);
  else lines.push('  }');
  lines.push('});', '', 'const data = await response.text();', 'console.log(response.status, data);');
  return lines;
}

function python({ method, url, headers, body }: SnippetRequest): string[] {
  const J = pythonLiteral;
  const lines = ['import requests', '', 'response = requests.request(', `    method=${J(method)},`, `    url=${J(urlForParser(url, 'lenient'))},`, '    headers={'];
  if (headers.length === 0) lines.push('        # no headers');
  // A text header value is sent Latin-1 encoded and fails beyond it; bytes go as they are.
  for (const [name, value] of headers) lines.push(`        ${J(name)}: ${J(value)}${isAscii(value) ? '' : '.encode("utf-8")'},`);
  lines.push('    },');
  // Text bodies are sent Latin-1 encoded by requests and fail beyond it; bytes go as they are.
  if (body !== null) lines.push(`    data=${J(body)}.encode("utf-8"),`);
  lines.push(')', '', 'print(response.status_code)', 'print(response.text)');
  return lines;
}

function java({ method, url, headers, body }: SnippetRequest): string[] {
  const J = javaLiteral;
  const lines = [
    'import java.net.URI;',
    'import java.net.http.HttpClient;',
    'import java.net.http.HttpRequest;',
    'import java.net.http.HttpResponse;',
    '',
    'HttpClient client = HttpClient.newHttpClient();',
    '',
    'HttpRequest request = HttpRequest.newBuilder()',
    `        .uri(URI.create(${J(urlForParser(url, 'strict'))}))`,
  ];
  for (const [name, value] of headers) lines.push(`        .header(${J(name)}, ${J(value)})`);
  lines.push(
    body !== null
      ? `        .method(${J(method)}, HttpRequest.BodyPublishers.ofString(${J(body)}))`
      : `        .method(${J(method)}, HttpRequest.BodyPublishers.noBody())`,
    '        .build();',
    '',
    'HttpResponse<String> response = client.send(request, HttpResponse.BodyHandlers.ofString());',
    'System.out.println(response.statusCode());',
    'System.out.println(response.body());',
  );
  return lines;
}

function csharp({ method, url, headers, body }: SnippetRequest): string[] {
  const J = csharpLiteral;
  const lines = [
    'using System.Net.Http;',
    'using System.Text;',
    '',
    'var client = new HttpClient();',
    `var request = new HttpRequestMessage(HttpMethod.${methodCapitalised(method)}, ${J(urlForParser(url, 'lenient'))});`,
  ];
  // The content type belongs to the content: adding it to the request's headers throws.
  const contentType = body !== null ? headers.find(([name]) => name.toLowerCase() === 'content-type') : undefined;
  const requestHeaders = headers.filter((header) => header !== contentType);
  if (requestHeaders.length === 0) lines.push('');
  for (const [name, value] of requestHeaders) lines.push(`request.Headers.Add(${J(name)}, ${J(value)});`);
  if (body !== null) {
    lines.push(`var content = new StringContent(${J(body)}, Encoding.UTF8);`);
    if (contentType) {
      lines.push(`content.Headers.Remove("Content-Type");`, `content.Headers.TryAddWithoutValidation("Content-Type", ${J(contentType[1])});`);
    }
    lines.push('request.Content = content;');
  }
  lines.push(
    'var response = await client.SendAsync(request);',
    'var body = await response.Content.ReadAsStringAsync();',
    'Console.WriteLine((int)response.StatusCode);',
    'Console.WriteLine(body);',
  );
  return lines;
}

function go({ method, url, headers, body }: SnippetRequest): string[] {
  const J = goLiteral;
  // Go refuses unused imports, so "strings" comes only with a body.
  const imports = body !== null ? ['fmt', 'io', 'net/http', 'strings'] : ['fmt', 'io', 'net/http'];
  const lines = ['package main', '', 'import (', ...imports.map((name) => `\t"${name}"`), ')', '', 'func main() {'];
  const target = J(urlForParser(url, 'lenient'));
  if (body !== null) {
    lines.push(`\tbody := strings.NewReader(${J(body)})`, `\treq, err := http.NewRequest(${J(method)}, ${target}, body)`);
  } else {
    lines.push(`\treq, err := http.NewRequest(${J(method)}, ${target}, nil)`);
  }
  lines.push('\tif err != nil {', '\t\tpanic(err)', '\t}');
  if (headers.length === 0) lines.push('');
  for (const [name, value] of headers) lines.push(`\treq.Header.Set(${J(name)}, ${J(value)})`);
  lines.push(
    '',
    '\tresp, err := http.DefaultClient.Do(req)',
    '\tif err != nil {',
    '\t\tpanic(err)',
    '\t}',
    '\tdefer resp.Body.Close()',
    '\tb, _ := io.ReadAll(resp.Body)',
    '\tfmt.Println(resp.StatusCode)',
    '\tfmt.Println(string(b))',
    '}',
  );
  return lines;
}

function php({ method, url, headers, body }: SnippetRequest): string[] {
  const J = phpLiteral;
  const lines = ['<?php', '', `$ch = curl_init(${J(urlForParser(url, 'lenient'))});`, 'curl_setopt_array($ch, ['];
  lines.push(`    CURLOPT_CUSTOMREQUEST => ${J(method)},`);
  // Without NOBODY curl waits for the body a HEAD answer never has.
  if (isHead(method)) lines.push('    CURLOPT_NOBODY => true,');
  lines.push('    CURLOPT_RETURNTRANSFER => true,', '    CURLOPT_HTTPHEADER => [');
  if (headers.length === 0) lines.push('        // no headers');
  for (const [name, value] of headers) lines.push(`        ${J(`${name}: ${value}`)},`);
  lines.push('    ],');
  if (body !== null) lines.push(`    CURLOPT_POSTFIELDS => ${J(body)},`);
  lines.push(
    ']);',
    '',
    '$response = curl_exec($ch);',
    '$status = curl_getinfo($ch, CURLINFO_HTTP_CODE);',
    'curl_close($ch);',
    '',
    'echo $status . "\\n" . $response;',
  );
  return lines;
}

/** The methods net/http has a request class for (Net::HTTP::Get, …), as it sends them. */
const rubyMethodClasses = new Set(['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS', 'TRACE', 'COPY', 'LOCK', 'MKCOL', 'MOVE', 'PROPFIND', 'PROPPATCH', 'UNLOCK']);

/** The request object: its own class for the methods net/http knows, the generic request for any other. */
function rubyRequest(method: string, hasBody: boolean): string {
  if (rubyMethodClasses.has(method)) return `req = Net::HTTP::${methodCapitalised(method)}.new(uri)`;
  return `req = Net::HTTPGenericRequest.new(${rubyLiteral(method)}, ${hasBody}, true, uri)`;
}

function ruby({ method, url, headers, body }: SnippetRequest): string[] {
  const J = rubyLiteral;
  const lines = [
    'require "net/http"',
    'require "uri"',
    '',
    `uri = URI(${J(urlForParser(url, 'strict'))})`,
    // uri.host keeps an IPv6 address's brackets, which no lookup accepts.
    'http = Net::HTTP.new(uri.hostname, uri.port)',
    'http.use_ssl = (uri.scheme == "https")',
    '',
    rubyRequest(method, body !== null),
    'req.initialize_http_header({',
  ];
  if (headers.length === 0) lines.push('  # no headers');
  headers.forEach(([name, value], index) => {
    lines.push(`  ${J(name)} => ${J(value)}${index < headers.length - 1 ? ',' : ''}`);
  });
  lines.push('})');
  if (body !== null) lines.push(`req.body = ${J(body)}`);
  lines.push('', 'res = http.request(req)', 'puts res.code', 'puts res.body');
  return lines;
}

function swift({ method, url, headers, body }: SnippetRequest): string[] {
  const J = swiftLiteral;
  const lines = ['import Foundation', '', `var request = URLRequest(url: URL(string: ${J(urlForParser(url, 'strict'))})!)`, `request.httpMethod = ${J(method)}`];
  if (headers.length === 0) lines.push('');
  for (const [name, value] of headers) lines.push(`request.setValue(${J(value)}, forHTTPHeaderField: ${J(name)})`);
  lines.push(body !== null ? `request.httpBody = ${J(body)}.data(using: .utf8)` : '');
  lines.push(
    '',
    'let task = URLSession.shared.dataTask(with: request) { data, response, error in',
    '    if let http = response as? HTTPURLResponse {',
    '        print(http.statusCode)',
    '    }',
    '    if let data = data, let text = String(data: data, encoding: .utf8) {',
    '        print(text)',
    '    }',
    '}',
    'task.resume()',
  );
  return lines;
}

const kotlinMethodsNeedingBody = new Set(['POST', 'PUT', 'PATCH']);

function kotlin({ method, url, headers, body }: SnippetRequest): string[] {
  const J = kotlinLiteral;
  const lines = [
    'import okhttp3.OkHttpClient',
    'import okhttp3.Request',
    'import okhttp3.RequestBody.Companion.toRequestBody',
    '',
    'val client = OkHttpClient()',
    '',
    'val request = Request.Builder()',
    `        .url(${J(urlForParser(url, 'lenient'))})`,
  ];
  for (const [name, value] of headers) lines.push(`        .addHeader(${J(name)}, ${J(value)})`);
  // OkHttp throws for POST, PUT and PATCH without a body.
  const sentBody = body ?? (kotlinMethodsNeedingBody.has(method.toUpperCase()) ? '' : null);
  lines.push(
    sentBody !== null ? `        .method(${J(method)}, ${J(sentBody)}.toRequestBody())` : `        .method(${J(method)}, null)`,
    '        .build()',
    '',
    'client.newCall(request).execute().use { response ->',
    '    println(response.code)',
    '    println(response.body?.string())',
    '}',
  );
  return lines;
}

function dart({ method, url, headers, body }: SnippetRequest): string[] {
  const J = dartLiteral;
  const lines = ["import 'package:http/http.dart' as http;", '', 'Future<void> main() async {'];
  lines.push(`  final request = http.Request(${J(method)}, Uri.parse(${J(urlForParser(url, 'lenient'))}));`);
  if (headers.length === 0) lines.push('  // no headers');
  for (const [name, value] of headers) lines.push(`  request.headers[${J(name)}] = ${J(value)};`);
  if (body !== null) lines.push(`  request.body = ${J(body)};`);
  lines.push(
    '  final streamedResponse = await request.send();',
    '  final response = await http.Response.fromStream(streamedResponse);',
    '  print(response.statusCode);',
    '  print(response.body);',
    '}',
  );
  return lines;
}

const generators: Record<SnippetLanguageId, (request: SnippetRequest) => string[]> = {
  curl,
  javascript,
  python,
  java,
  csharp,
  go,
  php,
  ruby,
  swift,
  kotlin,
  dart,
};

/** Clients that cannot send a header value beyond ASCII: Java's sends "?" for each such character, OkHttp throws. */
const asciiOnlyClients: Partial<Record<SnippetLanguageId, string>> = { java: "Java's HttpClient", kotlin: 'OkHttp' };

const commentStart: Record<SnippetLanguageId, '#' | '//'> = {
  curl: '#',
  javascript: '//',
  python: '#',
  java: '//',
  csharp: '//',
  go: '//',
  php: '//',
  ruby: '#',
  swift: '//',
  kotlin: '//',
  dart: '//',
};

/** The code for a request in one language, lines joined with "\n"; headers no request can carry are named in comments at the top. */
export function generateSnippet(language: SnippetLanguageId, request: SnippetRequest): string {
  const { headers, notes } = sendableHeaders(request.headers, asciiOnlyClients[language]);
  const lines = generators[language]({ ...request, headers });
  // PHP code begins after its opening tag.
  lines.splice(language === 'php' ? 1 : 0, 0, ...notes.map((note) => `${commentStart[language]} ${note}`));
  return lines.join('\n');
}
