import { beforeEach, describe, expect, it } from 'vitest'
import { i18n, setLocale } from '../../src/i18n'
import { detectBrowserLocale, getInitialLocale, SUPPORTED_LOCALES } from '../../src/i18n/locales'

function storageWith(value: string | null): Pick<Storage, 'getItem'> {
  return { getItem: (key) => (key === 'locale' ? value : null) }
}

describe('detectBrowserLocale', () => {
  it.each([
    ['pt-BR', 'pt'],
    ['EN-GB', 'en'],
    ['zh-CN', 'en'],
    ['de', 'de'],
    ['fr-CA', 'fr'],
    ['nl-BE', 'nl'],
    ['', 'en'],
    ['C', 'en'],
  ])('%j gives %s', (tag, expected) => {
    expect(detectBrowserLocale(tag)).toBe(expected)
  })
})

describe('getInitialLocale', () => {
  it.each([
    ['de', 'fr-FR', 'de'], // a stored pick wins over the web view's language
    ['it', 'en-US', 'it'],
    ['DE', 'fr-FR', 'fr'], // compared exactly: upper case is no pick
    ['klingon', 'es-ES', 'es'],
    ['', 'nl-NL', 'nl'],
    [null, 'pt-BR', 'pt'],
    [null, 'zh-CN', 'en'],
  ])('stored %j with language %s starts in %s', (stored, language, expected) => {
    expect(getInitialLocale(storageWith(stored), language)).toBe(expected)
  })
})

describe('setLocale', () => {
  beforeEach(() => localStorage.clear())

  it('writes nothing at start, and stores an explicit pick', () => {
    expect(localStorage.getItem('locale')).toBeNull()
    setLocale('nl')
    expect(i18n.global.locale.value).toBe('nl')
    expect(i18n.global.t('decrypt.button')).toBe('Ontsleutelen')
    expect(localStorage.getItem('locale')).toBe('nl')
    setLocale('en')
  })

  it('lists the languages in selector order', () => {
    expect(SUPPORTED_LOCALES).toEqual(['fr', 'en', 'de', 'nl', 'es', 'pt', 'it'])
  })
})
