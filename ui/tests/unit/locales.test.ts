import { describe, expect, it } from 'vitest'
import { detectBrowserLocale } from '../../src/i18n/locales'

describe('detectBrowserLocale', () => {
  it.each([
    ['pt-BR', 'pt'],
    ['EN-GB', 'en'],
    ['zh-CN', 'en'],
  ])('%s gives %s', (tag, expected) => {
    expect(detectBrowserLocale(tag)).toBe(expected)
  })
})
