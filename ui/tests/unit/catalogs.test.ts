import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { describe, expect, it } from 'vitest'
import { i18n } from '../../src/i18n'
import { SUPPORTED_LOCALES, type Locale } from '../../src/i18n/locales'

type Tree = { [key: string]: string | Tree }

// The catalogs as written: the build hands the page compiled messages, not their texts.
const messages = Object.fromEntries(
  SUPPORTED_LOCALES.map((code) => [
    code,
    JSON.parse(readFileSync(join(__dirname, `../../src/i18n/locales/${code}.json`), 'utf8')) as Tree,
  ]),
) as Record<Locale, Tree>

function leaves(tree: Tree, prefix = ''): [string, string][] {
  return Object.entries(tree).flatMap(([key, value]) =>
    typeof value === 'string' ? [[prefix + key, value] as [string, string]] : leaves(value, `${prefix}${key}.`),
  )
}

const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((match) => match[1]).sort()

const english = leaves(messages.en)
const others = SUPPORTED_LOCALES.filter((code) => code !== 'en')

describe('message catalogs', () => {
  it('English has the 53 keys', () => {
    expect(english).toHaveLength(53)
  })

  it.each(SUPPORTED_LOCALES)('%s has the same keys in the same order, each a non-empty text', (code) => {
    const catalog = leaves(messages[code])
    expect(catalog.map(([key]) => key)).toEqual(english.map(([key]) => key))
    for (const [key, text] of catalog) expect(text.trim(), key).not.toBe('')
  })

  it.each(SUPPORTED_LOCALES)('%s uses the same placeholders as English', (code) => {
    const texts = new Map(leaves(messages[code]))
    for (const [key, text] of english) expect(placeholders(texts.get(key)!), key).toEqual(placeholders(text))
  })

  it.each(SUPPORTED_LOCALES)('%s keeps the product name, version form and language names', (code) => {
    const texts = new Map(leaves(messages[code]))
    expect(texts.get('app.name')).toBe('Veltrane Daride')
    expect(texts.get('app.version')).toBe('v{version}')
    expect(texts.get('fileInfo.streaming')).toBe('Streaming')
    for (const lang of SUPPORTED_LOCALES) expect(texts.get(`languages.${lang}`)).toBe(new Map(english).get(`languages.${lang}`))
  })

  it.each(others)('%s translates the interface texts', (code) => {
    const texts = new Map(leaves(messages[code]))
    const translated = ['fileSelector.dragDrop', 'decrypt.cancel', 'decrypt.success', 'errors.decryptionFailed']
    for (const key of translated) expect(texts.get(key), key).not.toBe(new Map(english).get(key))
  })

  it.each([
    ['fr', 'Déchiffrer', '{count} blocs', 'Formats supportés : .cry, .zip', 'Nouvelle version ({version}) disponible', "Le mode certificat n'est pas supporté dans Veltrane Daride."],
    ['de', 'Entschlüsseln', '{count} Blöcke', 'Unterstützte Formate: .cry, .zip', 'Neue Version ({version}) verfügbar', 'Zertifikatsmodus wird in Veltrane Daride nicht unterstützt.'],
    ['nl', 'Ontsleutelen', '{count} blokken', 'Ondersteunde formaten: .cry, .zip', 'Nieuwe versie ({version}) beschikbaar', 'Certificaatmodus wordt niet ondersteund in Veltrane Daride.'],
    ['es', 'Descifrar', '{count} bloques', 'Formatos admitidos: .cry, .zip', 'Nueva versión ({version}) disponible', 'El modo certificado no es compatible con Veltrane Daride.'],
    ['pt', 'Descriptografar', '{count} blocos', 'Formatos suportados: .cry, .zip', 'Nova versão ({version}) disponível', 'O modo certificado não é suportado no Veltrane Daride.'],
    ['it', 'Decifrare', '{count} blocchi', 'Formati supportati: .cry, .zip', 'Nuova versione ({version}) disponibile', 'La modalità certificato non è supportata in Veltrane Daride.'],
  ] as const)('%s has the fixed texts', (code, button, chunks, formats, available, certificate) => {
    const texts = new Map(leaves(messages[code]))
    expect(texts.get('decrypt.button')).toBe(button)
    expect(texts.get('fileInfo.chunks')).toBe(chunks)
    expect(texts.get('fileSelector.supportedFormats')).toBe(formats)
    expect(texts.get('update.available')).toBe(available)
    expect(texts.get('errors.certificateMode')).toBe(certificate)
  })

  it('fills placeholders, and renders an absent value as empty text', () => {
    const { t } = i18n.global
    expect(t('app.version', { version: '2.2.0' }, { locale: 'en' })).toBe('v2.2.0')
    expect(t('fileInfo.chunks', { count: 12 }, { locale: 'de' })).toBe('12 Blöcke')
    expect(t('fileInfo.chunks', { count: null }, { locale: 'en' })).toBe(' chunks')
    expect(t('app.version', {}, { locale: 'en' })).toBe('v')
    expect(t('update.available', { version: '2.3.0' }, { locale: 'fr' })).toBe('Nouvelle version (2.3.0) disponible')
  })
})
