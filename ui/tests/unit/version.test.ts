import { describe, expect, test } from 'vitest'
import { isNewerVersion } from '../../src/version'

describe('isNewerVersion', () => {
  // Each version against 2.2.0, both ways: offered while 2.2.0 runs, and 2.2.0 offered while it runs.
  test.each([
    ['2.2.1', true, false],
    ['2.3.0', true, false],
    ['2.10.0', true, false],
    ['3', true, false],
    ['2.2.0.1', true, false],
    ['2.3.0-beta', true, false],
    ['2.2.0', false, false],
    ['2.2', false, false],
    ['2.1.9', false, true],
    ['1.9.9', false, true],
    ['2.2.1-rc1', false, false],
    ['v3', false, true],
    ['v2.3.0', false, true],
  ])('%s: newer than 2.2.0 %s, older %s', (version, newer, older) => {
    expect(isNewerVersion('2.2.0', version)).toBe(newer)
    expect(isNewerVersion(version, '2.2.0')).toBe(older)
  })

  test.each([
    ['2..1', '2.0.1', false],
    ['2..1', '2.0.2', true],
    ['2.2.0', '2.2.', false],
    ['2.2.0', ' 2 .3', true],
    ['2.2.0', '2.0x3', true],
    ['2.9', '2.1e1', true],
    ['', '0.0.0', false],
    ['', '0.1', true],
  ])('parts convert as numbers: %j to %j is newer %s', (current, latest, newer) => {
    expect(isNewerVersion(current, latest)).toBe(newer)
  })
})
