import { describe, expect, it } from 'vitest'
import { cipherDisplayName, directoryOf, formatFileSize, kdfDisplayName, shownPath, shownText } from '../../src/format'

describe('formatFileSize', () => {
  it.each([
    [0, '0 Bytes'],
    [1, '1 Bytes'],
    [999, '999 Bytes'],
    [1000, '1 KB'],
    [1005, '1.01 KB'], // a half rounds up, exactly
    [1004, '1 KB'],
    [1536, '1.54 KB'],
    [999999, '1000 KB'], // rounding does not carry into the next unit
    [1000000, '1 MB'],
    [1048576, '1.05 MB'],
    [5242880, '5.24 MB'],
    [1e9, '1 GB'],
    [1e12, '1000 GB'], // GB is the largest unit
    [1234567890123456, '1234567.89 GB'],
    [Number.MAX_SAFE_INTEGER, '9007199.25 GB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text)
  })
})

describe('display names', () => {
  it.each([
    ['AES-GCM_AAD_256', 'AES-GCM-256'],
    ['CHACHA20-POLY1305', 'ChaCha20-Poly1305'],
    ['chacha20-poly1305', 'chacha20-poly1305'],
    ['AES-CBC', 'AES-CBC'],
    ['', ''],
    ['toString', 'toString'],
  ])('cipher %j shows as %j', (cipher, shown) => {
    expect(cipherDisplayName(cipher)).toBe(shown)
  })

  it.each([
    [null, 'N/A'],
    ['', 'N/A'],
    ['PBKDF2', 'PBKDF2 (1M rounds)'],
    ['ARGON2id', 'Argon2id'],
    ['argon2id', 'argon2id'],
    ['ARGON2ID', 'ARGON2ID'],
    ['scrypt', 'scrypt'],
    ['constructor', 'constructor'],
  ])('key derivation %j shows as %j', (kdf, shown) => {
    expect(kdfDisplayName(kdf)).toBe(shown)
  })
})

describe('shownText and shownPath', () => {
  it.each([
    ['a plain name', 'report.pdf', 'report.pdf'],
    ['a right-to-left override', 'invoice\u202Efdp.exe', 'invoice\\u202Efdp.exe'],
    ['every bidirectional control', '\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069', '\\u061C\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069'],
    ['C0, DEL and C1 controls', 'a\u0000\u001B[31m\u007F\u0085\u009Fb', 'a\\u0000\\u001B[31m\\u007F\\u0085\\u009Fb'],
    ['Arabic and Hebrew as they are', 'تقرير.pdf שלום', 'تقرير.pdf שלום'],
    ['characters beside the controls', '\u00A0é\u2000\u2065\u206A', '\u00A0é\u2000\u2065\u206A'],
  ])('%s', (_case, text, shown) => {
    expect(shownText(text)).toBe(shown)
    expect(shownPath(text)).toBe(shown)
  })

  it.each([
    ['a stray byte', '/home/ana/caf\u0000E9', '/home/ana/caf\\xE9'],
    ['stray bytes in a row, beside UTF-8', '/t/\u0000C3\u0000A9é', '/t/\\xC3\\xA9é'],
    ['a NUL that begins no escape', '/t/\u00007F\u0000e9\u0000', '/t/\\u00007F\\u0000e9\\u0000'],
  ])('a path shows %s', (_case, path, shown) => {
    expect(shownPath(path)).toBe(shown)
  })

  it('a document text never reads as a stray byte', () => {
    expect(shownText('caf\u0000E9')).toBe('caf\\u0000E9')
  })
})

describe('directoryOf', () => {
  it.each([
    ['/home/ada/report.cry', '/home/ada'],
    ['C:\\Users\\ada\\report.cry', 'C:\\Users\\ada'],
    ['a/b\\c.cry', 'a/b'],
    ['/report.cry', ''],
    ['report.cry', ''],
  ])('%s is in %j', (path, directory) => {
    expect(directoryOf(path)).toBe(directory)
  })
})
