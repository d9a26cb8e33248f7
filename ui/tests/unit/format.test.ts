import { describe, expect, it } from 'vitest'
import { cipherDisplayName, directoryOf, formatFileSize, kdfDisplayName } from '../../src/format'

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
